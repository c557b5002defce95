// The text an item's tool tip shows when the pointer rests on it.
#include "daybrook/views/EventItem.h"

#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/views/CalendarClientView.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"

namespace {

QString L(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromLatin1(key));
}

QString plainText(const std::optional<platform::AttributedString>& text)
{
    return text ? text->string() : QString();
}

// One line for the names of people or files: the count in words up to
// three, all three named; beyond, the first three and "and more". The
// "and" texts follow the closing quote directly: their spaces are theirs.
QString namesLine(const QStringList& names, const char* one, const char* many)
{
    const auto quoted = [&names](int i) { return QStringLiteral("\"%1\"").arg(names[i]); };
    switch (names.size()) {
    case 0: return QString();
    case 1: return QStringLiteral("%1 %2: %3").arg(L("One"), L(one), quoted(0));
    case 2: return QStringLiteral("%1 %2: %3%4%5").arg(L("Two"), L(many), quoted(0), L("and"), quoted(1));
    case 3:
        return QStringLiteral("%1 %2: %3, %4%5%6").arg(L("Three"), L(many), quoted(0), quoted(1), L("and"), quoted(2));
    default:
        return QStringLiteral("%1 %2: %3, %4, %5%6")
            .arg(QString::number(names.size()), L(many), quoted(0), quoted(1), quoted(2), L("and more"));
    }
}

// An attendee's name as stored, percent escapes undone; a name whose
// escapes do not decode is shown as it stands rather than not at all.
QString attendeeName(const Attendee& attendee)
{
    const QString name = attendee.name();
    const QString plain = StringDyXMLURLStringExtensions::unpercentEscapeString(name);
    return plain.isNull() ? name : plain;
}

} // namespace

QString EventItem::toolTipStringForView(const platform::View* view, const Point& point)
{
    if (!m_event)
        return QString();
    const QString note = plainText(noteString());
    if (infoRect().contains(point))
        return note.isEmpty() ? QString() : note;
    const bool showAlways = platform::UserDefaults::standard().boolForKey(QStringLiteral("ShowItemToolTips"));
    if (!showAlways && m_frame == m_tipFrame && (m_frame.width() > 80 || m_frame.height() > 25))
        return QString();

    const auto* dayView = dynamic_cast<const CalendarClientView*>(view);
    const CalendarDate day = dayView && dayView->dayModel() ? dayView->dayModel()->date() : CalendarDate();
    const CalendarDate start = startTime();
    const QString span = start.isValid()
                             ? EventItemExtensions::eventLongDurationDescriptionForStart(*m_event, start, endTime())
                             : EventItemExtensions::eventLongDurationDescriptionForDay(*m_event, day);
    const QString summary = shortString(plainText(m_event->summary()));
    const QString notePart = note.isEmpty() ? QString() : QStringLiteral("\n%1").arg(note);
    const QString text = QStringLiteral("%1\n%2%3").arg(span, summary, notePart);

    QStringList people;
    for (const auto& attendee : m_event->attendees())
        people << attendeeName(*attendee);
    QStringList files;
    for (const auto& attachment : m_event->attachments())
        files << plainText(attachment->summary());
    QStringList extra;
    for (const QString& line : {namesLine(people, "Attendee", "Attendees"), namesLine(files, "Attachment", "Attachments")})
        if (!line.isEmpty())
            extra << line;
    return extra.isEmpty() ? text : QStringLiteral("%1\n%2").arg(text, extra.join(u'\n'));
}
