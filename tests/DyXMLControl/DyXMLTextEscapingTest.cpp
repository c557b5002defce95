/*
 * Runs one table of texts through three functions: escapedText for text coming from outside, and
 * two that make already held text fit for an attribute or for element content. The first escapes
 * each ampersand, while the other two leave one that begins a complete reference.
 */
#include "support/QtPrinters.h"
#include "DyXMLControl/DyXMLTextEscaping.h"

#include <gtest/gtest.h>

TEST(DyXMLTextEscapingTest, TextIsEscapedOnEntryAndKeptWellFormedOnWrite)
{
    struct Case {
        QString text;
        QString escaped;   // from outside
        QString attribute; // held text in an attribute
        // Content needs fewer escapes: in the second case > and the quotes stay bare here, while
        // an attribute has &gt; and &quot;.
        QString content;   // held text as element content
    };
    const std::vector<Case> cases = {
        {QStringLiteral("plain"), QStringLiteral("plain"), QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("R&D <lab> \"x\""), QStringLiteral("R&amp;D &lt;lab&gt; &quot;x&quot;"),
         QStringLiteral("R&amp;D &lt;lab&gt; &quot;x&quot;"), QStringLiteral("R&amp;D &lt;lab> \"x\"")},
        {QStringLiteral("a &amp; b &#233; &#x41; &nbsp;"), QStringLiteral("a &amp;amp; b &amp;#233; &amp;#x41; &amp;nbsp;"),
         QStringLiteral("a &amp; b &#233; &#x41; &nbsp;"), QStringLiteral("a &amp; b &#233; &#x41; &nbsp;")},
        {QStringLiteral("&; &#; &#x; & x; &#12"), QStringLiteral("&amp;; &amp;#; &amp;#x; &amp; x; &amp;#12"),
         QStringLiteral("&amp;; &amp;#; &amp;#x; &amp; x; &amp;#12"), QStringLiteral("&amp;; &amp;#; &amp;#x; &amp; x; &amp;#12")},
        {QString(), QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DyXMLTextEscaping::escapedText(c.text), c.escaped) << c.text.toStdString();
        EXPECT_EQ(DyXMLTextEscaping::wellFormedAttributeText(c.text), c.attribute) << c.text.toStdString();
        EXPECT_EQ(DyXMLTextEscaping::wellFormedContentText(c.text), c.content) << c.text.toStdString();
        // Held text that is already well-formed stays as it is.
        EXPECT_EQ(DyXMLTextEscaping::wellFormedAttributeText(c.attribute), c.attribute);
        EXPECT_EQ(DyXMLTextEscaping::wellFormedContentText(c.content), c.content);
    }
    // The table cannot show this, because a null QString compares equal to an empty one.
    EXPECT_TRUE(DyXMLTextEscaping::escapedText(QString()).isNull());
}
