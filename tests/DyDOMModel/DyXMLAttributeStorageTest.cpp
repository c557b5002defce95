// Attribute names and values are kept packed (DyXMLAttributeName,
// DyXMLAttributeValue on DyXMLPackedString): whatever the text, a parsed
// attribute reads and writes back as it stood, and the packed fields copy,
// move and compare as the QStrings and nodes they stand for.

#include "DOMTestSupport.h"

#include "DyDOMModel/DyXMLAttribute.h"
#include "DyDOMModel/DyXMLAttributeValue.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLPackedString.h"
#include "platform/core/NameTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct OddText {
    const char* what;
    QString text; // as it stands in the file, escaped
};

std::vector<OddText> oddTexts()
{
    return {
        {"empty", QString()},
        {"non-Latin", QStringLiteral("Z\u00fcrich \u65e5\u672c\u8a9e \u0410\u043d\u043d\u0430")},
        {"surrogate pairs", QStringLiteral("\U0001F600 \U0001D11E")},
        {"entities", QStringLiteral("a &amp; b &lt;c&gt; &#252; &quot;q&quot;")},
        {"long", QString(300000, u'x') + QStringLiteral("\u00e9")},
        {"one character", QStringLiteral("1")},
    };
}

} // namespace

// Each odd text, as a value and in a name, read from bytes and from text,
// reads as it stood and is written back so that it reads the same again.
TEST(DyXMLAttributeStorage, OddTextsReadAndWriteBackAsTheyStood)
{
    for (const OddText& c : oddTexts()) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("n\u00e4me") + QString(c.text.size() > 1000 ? 0 : 3, u'z');
        const QString xml = QStringLiteral("<events><Appointment uid=\"%1\" %2=\"v\" last=\"%1\"/></events>").arg(c.text, name);
        for (const auto& document : {DyXMLDocument::documentWithString(xml), DyXMLDocument::documentWithData(xml.toUtf8())}) {
            ASSERT_TRUE(document);
            const DyXMLNodeRef item = document->elementWithName(QStringLiteral("events"))->firstChild();
            ASSERT_TRUE(item);
            EXPECT_EQ(item->attributeValueForName(QStringLiteral("uid")), c.text);
            EXPECT_EQ(item->attributeValueForName(QStringLiteral("last")), c.text);
            EXPECT_EQ(item->attributeValueForName(name), QStringLiteral("v"));
            EXPECT_EQ(item->attributes().at(1).first.toString(), name);
            const auto again = DyXMLDocument::documentWithString(document->description());
            ASSERT_TRUE(again);
            const DyXMLNodeRef written = again->elementWithName(QStringLiteral("events"))->firstChild();
            ASSERT_TRUE(written);
            EXPECT_EQ(written->attributeValueForName(QStringLiteral("uid")), c.text);
            EXPECT_EQ(written->attributes() == item->attributes(), true);
        }
    }
}

// A value is a text or a node: copies and moves keep which and what,
// texts compare by characters (no text as the empty one, as QStrings do),
// nodes by identity, and a changed copy leaves the original alone.
TEST(DyXMLAttributeStorage, ValuesCopyMoveAndCompareAsTextsAndNodes)
{
    const auto node = DyXMLAttribute::attributeWithName(QStringLiteral("a"), QStringLiteral("1"));
    const auto other = DyXMLAttribute::attributeWithName(QStringLiteral("a"), QStringLiteral("1"));
    struct Case {
        const char* what;
        DyXMLAttributeValue value;
        bool isText;
        QString text;
    };
    auto cases = std::make_unique<std::vector<Case>>(std::vector<Case>{
        {"no text", DyXMLAttributeValue(), true, QString()},
        {"a shared text", DyXMLAttributeValue(QString(40, u'y')), true, QString(40, u'y')},
        {"raw characters", DyXMLAttributeValue(QStringLiteral("literal")), true, QStringLiteral("literal")},
        {"a node", DyXMLAttributeValue(node), false, QString()},
        {"no node", DyXMLAttributeValue(std::shared_ptr<DyXMLAttribute>()), false, QString()},
    });
    for (const Case& c : *cases) {
        SCOPED_TRACE(c.what);
        DyXMLAttributeValue copy(c.value);
        EXPECT_EQ(copy.isText(), c.isText);
        EXPECT_EQ(copy.text(), c.text);
        EXPECT_EQ(copy.text().isNull(), c.text.isNull());
        EXPECT_EQ(copy.nodeIfAny(), c.value.nodeIfAny());
        EXPECT_TRUE(copy == c.value);
        DyXMLAttributeValue moved(std::move(copy));
        EXPECT_TRUE(moved == c.value);
        DyXMLAttributeValue assigned(QStringLiteral("before"));
        assigned = moved;
        EXPECT_TRUE(assigned == c.value);
        assigned = DyXMLAttributeValue(QStringLiteral("after"));
        EXPECT_EQ(assigned.text(), QStringLiteral("after"));
        EXPECT_TRUE(moved == c.value) << "the copy was changed, not the original";
    }
    EXPECT_TRUE(DyXMLAttributeValue(QString()) == DyXMLAttributeValue(QStringLiteral("")));
    EXPECT_FALSE(DyXMLAttributeValue(node) == DyXMLAttributeValue(other));
    EXPECT_FALSE(DyXMLAttributeValue(node) == DyXMLAttributeValue(QStringLiteral("1")));
    EXPECT_EQ(DyXMLAttributeValue(node).node(), node);
    EXPECT_EQ(node.use_count(), 2) << "the node and the case's value";
    cases.reset();
    EXPECT_EQ(node.use_count(), 1) << "every value made of the node let it go";
}

// The packed text shares its characters with the QString it was made from
// and its copies; a held pointer is no text and is never given back.
TEST(DyXMLAttributeStorage, PackedTextsShareTheirCharactersAndHoldAPointerAsNoText)
{
    const QString text = QStringLiteral("shared ") + QString(20, u'\u00fc');
    DyXMLPackedString packed(text, 5);
    DyXMLPackedString copy(packed);
    EXPECT_EQ(copy.toString().constData(), text.constData());
    EXPECT_EQ(copy.view(), QStringView(text));
    EXPECT_EQ(copy.spareBits(), 5u);
    DyXMLPackedString moved(std::move(copy));
    EXPECT_EQ(moved.toString(), text);
    EXPECT_TRUE(copy.isNull());
    copy = moved;
    EXPECT_EQ(copy.toString(), text);

    int held = 0;
    moved.holdPointer(&held);
    EXPECT_EQ(moved.heldPointer(), &held);
    EXPECT_TRUE(moved.toString().isNull());
    EXPECT_TRUE(moved.view().isNull());
    DyXMLPackedString ofHeld(moved);
    EXPECT_EQ(ofHeld.heldPointer(), nullptr) << "the holder copies what it points to";
    EXPECT_TRUE(ofHeld.toString().isNull());
    EXPECT_EQ(packed.heldPointer(), nullptr);
}

// A name is one word: kept in place when it is characters without a block
// of their own (a literal, the name table's), kept whole aside otherwise.
// Either way it reads, copies, moves and compares as the QString it was
// made from, and a dictionary finds its attribute by it.
TEST(DyXMLAttributeStorage, NamesOfEveryKindReadCopyMoveAndCompareAsTheirTexts)
{
    static_assert(sizeof(DyXMLAttributeName) == 8);
    const QString longName = QString(70000, u'n') + QStringLiteral("\u00e9"); // longer than the word's length field
    struct Case {
        const char* what;
        QString text;
    };
    const std::vector<Case> cases = {
        {"no text", QString()},
        {"empty literal", QStringLiteral("")},
        {"empty with a block", QString(1, u'x').left(0)},
        {"literal", QStringLiteral("startTime")},
        {"name table's", platform::NameTable::shared().text(u"n\u00e4meInTable")},
        {"with a block, non-Latin", QStringLiteral("n\u00e4me-") + QString(3, u'\u65e5')},
        {"surrogate pairs", QStringLiteral("x\U0001F600") + QString()},
        {"long literal", QString::fromRawData(longName.constData(), longName.size())},
        {"long with a block", longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DyXMLAttributeName name(c.text);
        EXPECT_EQ(name.toString(), c.text);
        EXPECT_EQ(name.toString().isNull(), c.text.isNull());
        EXPECT_EQ(name.view(), QStringView(c.text));
        EXPECT_EQ(name.isEmpty(), c.text.isEmpty());
        EXPECT_TRUE(name == c.text);
        EXPECT_EQ(qHash(name, 7), qHash(QStringView(c.text), 7));
        DyXMLAttributeName copy(name);
        EXPECT_TRUE(copy == name);
        DyXMLAttributeName moved(std::move(copy));
        EXPECT_TRUE(moved == c.text);
        EXPECT_TRUE(copy.toString().isNull()) << "a moved name is left without text";
        DyXMLAttributeName assigned(QStringLiteral("before"));
        assigned = moved;
        EXPECT_TRUE(assigned == c.text);
        assigned = DyXMLAttributeName(QStringLiteral("after"));
        EXPECT_TRUE(moved == c.text) << "the copy was changed, not the original";
        QString temporary = c.text;
        DyXMLAttributeName taken(std::move(temporary));
        EXPECT_EQ(taken.toString(), c.text);

        if (c.text.isEmpty())
            continue;
        DyXMLAttributes attributes;
        attributes.insert(DyXMLAttributeName(QStringLiteral("first")), DyXMLAttributeValue(QStringLiteral("1")));
        attributes.insert(name, DyXMLAttributeValue(QStringLiteral("2")));
        const DyXMLAttributes copied = attributes;
        ASSERT_TRUE(copied.find(DyXMLAttributeName(c.text)));
        EXPECT_EQ(copied.find(DyXMLAttributeName(c.text))->text(), QStringLiteral("2"));
        EXPECT_TRUE(copied.at(1).first == c.text);
    }
    // A literal's characters are kept, not copied.
    const QString literal = QStringLiteral("uid");
    EXPECT_EQ(static_cast<const void*>(DyXMLAttributeName(literal).view().utf16()), static_cast<const void*>(literal.utf16()));
}
