/*
 * Checks that sharedPart gives a string that uses the characters of the whole text without copying
 * them, and that it copies where sharing is not possible. Comparing constData pointers tells the
 * two apart, as equal text alone would not.
 */
#include "platform/core/SharedText.h"

#include <gtest/gtest.h>

using platform::sharedPart;

TEST(SharedText, APartSharesTheWholeTextsCharactersUntilItIsChanged)
{
    const QString whole = QString::fromLatin1("SUMMARY:Lunch with Mia");
    // SUMMARY: has 8 characters, so the part starts at 8.
    QString part = sharedPart(whole, QStringView(whole).sliced(8));
    EXPECT_EQ(part, QStringLiteral("Lunch with Mia"));
    EXPECT_EQ(part.constData(), whole.constData() + 8);

    // A change gives the part characters of its own; the whole stays.
    part[0] = u'l';
    EXPECT_NE(part.constData(), whole.constData() + 8);
    EXPECT_EQ(whole, QStringLiteral("SUMMARY:Lunch with Mia"));
    EXPECT_EQ(part, QStringLiteral("lunch with Mia"));
}

TEST(SharedText, APartOutlivesTheWholeText)
{
    QString part;
    {
        const QString whole = QString::fromLatin1("DTSTART:20261215T120000");
        part = sharedPart(whole, QStringView(whole).sliced(8, 8));
    }
    // The whole is gone here, so the part itself must keep the shared characters alive.
    EXPECT_EQ(part, QStringLiteral("20261215"));
}

TEST(SharedText, WhatCannotBeSharedIsCopied)
{
    const QString whole = QString::fromLatin1("LOCATION:Harbour");
    const QString other = QString::fromLatin1("elsewhere");
    const QString literal = QStringLiteral("a literal");
    struct Case {
        const char* what;
        // A reference, so that the table does not hold another string object for the same text.
        const QString& source;
        QStringView part;
        QString expected;
    } const cases[] = {
        {"a part of another text", whole, QStringView(other).sliced(4), QStringLiteral("where")},
        {"a part of a literal", literal, QStringView(literal).sliced(2), QStringLiteral("literal")},
        {"an empty part", whole, QStringView(whole).first(0), QString()},
    };
    for (const Case& c : cases) {
        const QString part = sharedPart(c.source, c.part);
        EXPECT_EQ(part, c.expected) << c.what;
        // An empty part has no characters to share, so its pointer says nothing.
        EXPECT_TRUE(part.isEmpty() || part.constData() != c.part.data()) << c.what;
    }
    // The whole text is the text itself.
    EXPECT_EQ(sharedPart(whole, whole).constData(), whole.constData());
}
