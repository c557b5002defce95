/*
 * Checks the string helpers that read mail addresses, address book record ids and calendar URLs
 * out of plain text. The tests call the helpers directly and share no state, so they can run in
 * any order. The first and last walk tables of input and expected result; record ids are few
 * enough to be checked one by one.
 */
#include "LogicTestSupport.h"

#include "daybrookLogic/StringDyXMLStringExtensions.h"

#include <gtest/gtest.h>

using namespace StringDyXMLStringExtensions;

namespace {
// "none" stands for a null text in the tables.
QString shown(const QString& text) { return text.isNull() ? QStringLiteral("none") : text; }
} // namespace

TEST(AddressText, EmailAddressesInTheirRealWorldForms)
{
    // One input text with what each of the five helpers must make of it. A row with valid false
    // expects null for address and prefix, yet still a short address and a mailto text.
    struct Case {
        QString text;
        QString shortAddress;
        bool valid;
        QString address; // emailAddress
        QString prefix;  // emailAddressPrefix
        QString mailTo;
    };
    const std::vector<Case> cases = {
        {"a@b.c", "a@b.c", true, "a@b.c", "", "mailto:a@b.c"},
        {"mailto:jane@example.com", "jane@example.com", true, "jane@example.com", "jane@example.com",
         "mailto:jane@example.com"},
        {"mailto:jane@example.com?subject=Lunch%20today", "jane@example.com?subject=Lunch%20today", true,
         "jane@example.com?subject=Lunch%20today", "jane@example.com", "mailto:jane@example.com?subject=Lunch%20today"},
        {"Jane Doe <jane@example.com>", "jane@example.com", true, "Jane Doe <jane@example.com>", "Jane Doe ",
         "mailto:jane@example.com"},
        {"mailto:Jane Doe <jane@example.com>", "jane@example.com", true, "Jane Doe <jane@example.com>", "Jane Doe",
         "mailto:jane@example.com"},
        {"Jane Doe%20%3Cjane@example.com%3E", "jane@example.com", true, "Jane Doe%20%3Cjane@example.com%3E", "Jane Doe%20",
         "mailto:jane@example.com"},
        {"Jane%20%3cjane@example.com%3e", "jane@example.com", true, "Jane%20%3cjane@example.com%3e", "Jane%20",
         "mailto:jane@example.com"},
        // A scheme inside the brackets belongs to the address (the address
        // after the first ":" keeps the closing bracket).
        {"Jane <mailto:jane@example.com>", "mailto:jane@example.com", true, "jane@example.com>", "Jane ",
         "mailto:jane@example.com"},
        {"Jürgen Müller <jürgen@müller.de>", "jürgen@müller.de", true, "Jürgen Müller <jürgen@müller.de>",
         "Jürgen Müller ", "mailto:jürgen@müller.de"},
        {"Ann <ann@example.com", "ann@example.com", true, "Ann <ann@example.com", "", "mailto:ann@example.com"},
        {"mailto:<a@b.cd>", "a@b.cd", true, "<a@b.cd>", "", "mailto:a@b.cd"},
        // Not addresses.
        {"ab.c", "ab.c", false, QString(), QString(), "mailto:ab.c"},
        {"@b.cd", "@b.cd", false, QString(), QString(), "mailto:@b.cd"},
        {"a@.cd", "a@.cd", false, QString(), QString(), "mailto:a@.cd"},
        {"a@bcde", "a@bcde", false, QString(), QString(), "mailto:a@bcde"},
        {"a@b.", "a@b.", false, QString(), QString(), "mailto:a@b."},
        {"Jane <>", "", false, QString(), QString(), "mailto:"},
        {"http://example.com/", "//example.com/", false, QString(), QString(), "http://example.com/"},
        {"", "", false, QString(), QString(), "mailto:"},
    };
    for (const Case& c : cases) {
        // Added to each failure message, since the loop goes on after a failed row and the line
        // number alone would not tell which it was.
        const std::string name = c.text.toStdString();
        EXPECT_EQ(shortEmailAddress(c.text), c.shortAddress) << name;
        EXPECT_EQ(isValidEmailAddress(c.text), c.valid) << name;
        // QString's == takes null and empty as equal, so both sides go through shown() to keep
        // them apart.
        EXPECT_EQ(shown(emailAddress(c.text)), shown(c.address)) << name;
        EXPECT_EQ(shown(emailAddressPrefix(c.text)), shown(c.prefix)) << name;
        EXPECT_EQ(mailToString(c.text), c.mailTo) << name;
    }
    // Null stays null, while the table's empty text becomes "mailto:".
    EXPECT_TRUE(mailToString(QString()).isNull());
}

TEST(AddressText, AddressBookRecordIds)
{
    // The id is all that follows "://", its ":ABPerson" ending included.
    EXPECT_EQ(addressBookUID(QStringLiteral("addressbook://1234-ABCD:ABPerson")), QStringLiteral("1234-ABCD:ABPerson"));
    EXPECT_EQ(addressBookUID(QStringLiteral("x-addressbook://9")), QStringLiteral("9"));
    EXPECT_TRUE(addressBookUID(QStringLiteral("mailto:a@b.c")).isNull());
}

TEST(AddressText, DisplayNameOfCalendarAndLinkURLs)
{
    // The name is the last path part, unescaped and without its extension; a closing slash is
    // ignored. With no path the host stands in whole, so "example.com" keeps its ".com".
    const std::vector<std::pair<QString, QString>> cases = {
        {"file:///Users/me/Library/Calendars/Work.calendar", "Work"},
        {"file:///Users/me/Library/Calendars/Work.calendar/", "Work"},
        {"file:/localhost/Users/me/Home%20Office.calendar", "Home Office"},
        {"file:///Users/me/My%20Calendar.calendar", "My Calendar"},
        {"file:///Users/me/Documents/Notes.txt", "Notes"},
        {"webcal://ical.example.com/Holidays/German%20Holidays.ics", "German Holidays"},
        {"http://example.com/K%C3%BCche/Bäckerei.ics", "Bäckerei"},
        {"http://example.com/cal/Work/", "Work"},
        {"http://example.com/cal/Plan%20B", "Plan B"},
        {"http://example.com", "example.com"},
        {"http://example.com/", "example.com"},
        {"Holidays.ics", "Holidays"},
        {"", ""},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(URLStringDescription(text), name) << text.toStdString();
}
