/*
 * Writes text nodes so that neighbouring texts stay apart and blank formatting is dropped.
 * appendTextDescription decides the form of one text from flags about its neighbours, and its
 * answer is the previousNeedsBlank flag of the next text. A node asked for its own text therefore
 * has to replay the run of texts before it.
 */
#include "DyDOMModel/DyXMLText.h"

#include "DyXMLParser/StringDyXMLExtensions.h"
#include "DyXMLParser/StringStringExtensions.h"

namespace {

// A no-break space is not among the four, so a text that ends in one counts as ending in a visible
// character.
bool isXMLWhitespace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

QString DyXMLText::className() const { return QStringLiteral("DyXMLText"); }
QString DyXMLText::classType() { return QStringLiteral("#text"); }
QString DyXMLText::type() const { return classType(); }
DyXMLNodeRef DyXMLText::newInstance() const { return std::make_shared<DyXMLText>(); }

DyXMLNodeRef DyXMLText::splitTextAtIndex(qsizetype) { return nullptr; }

void DyXMLText::setStringValue(const QString& value)
{
    DyXMLCharacterData::setStringValue(StringDyXMLExtensions::cleanupXMLString(value));
}

// A blank text after a sibling that is no text, such as an element, passes both tests below and is
// kept.
bool DyXMLText::appendTextDescription(QString& out, const QString& text, const Neighbours& where)
{
    if (text.isNull())
        return false;
    const bool blank = StringStringExtensions::containsJustWhitespaces(text);
    if (where.previousIsText) {
        if (blank && !where.nextIsText)
            return false;
    } else if (where.isFirst && blank) {
        return false;
    }
    const qsizetype start = out.size();
    // "foo" followed by "bar" gives "foo bar"; after "foo " the flag is false and no second blank
    // is added.
    if (where.previousIsText && where.previousNeedsBlank)
        out += QLatin1Char(' ');
    out += text;
    // The size is compared first because out may hold earlier markup: with "<a>" in it and nothing
    // appended, the ">" must not count as this text's end.
    return out.size() > start && !isXMLWhitespace(out.back());
}

QString DyXMLText::description() const
{
    QString out;
    appendDescription(out);
    return out;
}

// Standing alone, the text looks at its siblings in its parent's list. A run
// of text siblings is written from its first member on, since each text's
// form depends on the one before it.
void DyXMLText::appendDescription(QString& out) const
{
    const DyXMLNode* parent = parentNode();
    const qsizetype index = parent ? parent->indexOfChild(this) : NotFound;
    // Without a parent the default flags make the text a first child, so white space alone is
    // written as nothing.
    if (index == NotFound) {
        appendTextDescription(out, stringValue(), Neighbours{});
        return;
    }
    const DyXMLNodeList& siblings = parent->childNodes();
    qsizetype first = index;
    while (first > 0 && siblings[size_t(first - 1)] && siblings[size_t(first - 1)]->isTextNode())
        --first;
    Neighbours where;
    where.isFirst = first == 0;
    for (qsizetype i = first; i <= index; ++i) {
        const DyXMLNode* text = siblings[size_t(i)].get();
        where.nextIsText = i + 1 < qsizetype(siblings.size()) && siblings[size_t(i + 1)] && siblings[size_t(i + 1)]->isTextNode();
        if (i < index) {
            // Earlier texts go into a scratch string, as only their answer matters. With an
            // element, "foo" and "bar" as siblings, writing "bar" starts at index 1, gets true for
            // "foo" and appends " bar" to out.
            QString scratch;
            where.previousNeedsBlank = appendTextDescription(scratch, text->stringValue(), where);
        } else {
            appendTextDescription(out, text->stringValue(), where);
        }
        where.previousIsText = true;
        where.isFirst = false;
    }
}
