/*
 * Cuts a full name in two and maps the halves to first and last name by the address book's
 * ordering. Both halves trim the text and take the cut from lastBlanks, so they always agree on
 * it.
 */
#include <plugins/addressbook/StringDyABStringSupport.h>

#include <plugins/addressbook/ABAddressBook.h>

namespace AddressBookPlugIn::StringDyABStringSupport {

namespace {

// The start and the end of the last run of blanks of the trimmed name; -1
// for a single word.
std::pair<qsizetype, qsizetype> lastBlanks(const QString& name)
{
    // Scans backwards: "Anna  Berg" with two blanks gives end 6, where "Berg" starts, and then
    // start 4, just after "Anna".
    qsizetype end = name.size();
    while (end > 0 && !name[end - 1].isSpace())
        --end;
    if (end == 0)
        return {-1, -1};
    qsizetype start = end;
    while (start > 0 && name[start - 1].isSpace())
        --start;
    return {start, end};
}

// Asked anew at each call, so a changed ordering applies to the next name.
bool lastNameFirst() { return ABAddressBook::sharedAddressBook().defaultNameOrdering() == ABAddressBook::kABLastNameFirst; }

} // namespace

QString leftNamePart(const QString& text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return QString();
    const auto [start, end] = lastBlanks(name);
    return start < 0 ? QStringLiteral("") : name.left(start);
}

QString rightNamePart(const QString& text)
{
    const QString name = text.trimmed();
    const auto [start, end] = lastBlanks(name);
    // A null text stays null, while a text of blanks alone gives the trimmed, empty name.
    return start < 0 ? (text.isNull() ? QString() : name) : name.mid(end);
}

QString firstNamePart(const QString& text) { return lastNameFirst() ? rightNamePart(text) : leftNamePart(text); }

QString lastNamePart(const QString& text) { return lastNameFirst() ? leftNamePart(text) : rightNamePart(text); }

} // namespace AddressBookPlugIn::StringDyABStringSupport
