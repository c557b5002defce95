#pragma once

#include <daybrook/interchange/VCard.h>
#include <daybrook/interchange/VContentRecord.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// Splitting the name part of a V-content line, and the entry points of the
// reader: iCalendar and vCalendar text (files, subscriptions, drops) read
// into item records (VContentRecord: "Appointment", "ToDo", "Note"), and
// vCard text into cards.
namespace StringVContentParsingExtension {

// The items of a ";" list: the text is divided at every ";" that stands
// outside double quotes and has no backslash before it; empty items are kept
// (";John;;;" gives "", "John", "", "", "").
QStringList vLists(const QString& text);

// The parameters of a line's name part, in order: "name=value" items (a
// name and a value of at least one character; blanks before the name are
// ignored) under their name; the first item without one (the property name)
// under "property", every later one under its own text (vCard 2.1 type
// words such as WORK). One leading and one trailing double quote are removed
// from a value; items whose value ends up empty are left out.
QList<QPair<QString, QString>> vAttributes(const QString& namePart);
// The same folded into one dictionary with lower-cased names; a name given
// twice keeps the later value.
QVariantMap vAttributeDict(const QString& namePart);
// The walk behind vLists and vAttributes, without copies: each item of the
// list in turn; for vAttributes each name (empty for the property name) and
// value, the views pointing into the text.
// (Templates, so that a line's walk calls its visitor directly.)
template <class Visit> void forEachListItem(QStringView text, Visit&& visit);
template <class Visit> void forEachAttribute(QStringView namePart, Visit&& visit);

// The records of the text, in text order. The configuration (may be
// nullptr) receives what the reader learns about the calendar: "Type" (the
// last BEGIN of a calendar), "x-wr-timezone" (its default time zone, a
// QTimeZone), "x-wr-calname" (its name), "prodid" (the program that wrote
// it), "calendars" (how many VCALENDAR blocks it read) and "message" (the
// whole text when some line of it was no property).
// With cards, the vCards of the text are read into it (in text order).
std::vector<VContentRecord> vContentWithConfiguration(const QString& text, QVariantMap* configuration,
                                                      std::vector<VCard>* cards = nullptr);
// The bytes of a file, download or drop, decoded as VContentScanner says.
std::vector<VContentRecord> vContentWithData(const QByteArray& data, QVariantMap* configuration,
                                             std::vector<VCard>* cards = nullptr);
// vContentWithConfiguration without a configuration; logs
// "%d objects from vContent configDict: %@ %@".
std::vector<VContentRecord> vContent(const QString& text);

} // namespace StringVContentParsingExtension

template <class Visit> void StringVContentParsingExtension::forEachListItem(QStringView text, Visit&& visit)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            ++i; // the escaped character is no separator
        } else if (c == u'"') {
            // A quote without a partner hides nothing.
            quoted = !quoted && text.indexOf(u'"', i + 1) >= 0;
        } else if (c == u';' && !quoted) {
            visit(text.mid(start, i - start));
            start = i + 1;
        }
    }
    visit(text.mid(start));
}

template <class Visit> void StringVContentParsingExtension::forEachAttribute(QStringView namePart, Visit&& visit)
{
    bool hasProperty = false;
    forEachListItem(namePart, [&](QStringView item) {
        QStringView name;
        QStringView value;
        // (A loop of its own: items are a few characters, too few for a search's setting up.)
        qsizetype equals = 0;
        while (equals < item.size() && item[equals] != u'=')
            ++equals;
        if (equals == item.size())
            equals = -1;
        const QStringView trimmedName = equals > 0 ? item.left(equals).trimmed() : QStringView();
        if (!trimmedName.isEmpty() && equals + 1 < item.size()) {
            name = trimmedName;
            value = item.mid(equals + 1);
        } else {
            // The first item without a name is the property name (an empty
            // name); later ones are type words named by themselves.
            name = hasProperty ? item : QStringView(u"");
            hasProperty = true;
            value = item;
        }
        if (value.startsWith(u'"'))
            value = value.mid(1);
        if (value.endsWith(u'"'))
            value.chop(1);
        if (!value.isEmpty())
            visit(name, value);
    });
}
