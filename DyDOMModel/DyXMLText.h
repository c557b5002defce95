#pragma once

#include "DyDOMModel/DyXMLCharacterData.h"
#include "DyXMLParser/StringDyXMLExtensions.h"

// Text content, kept escaped as read. Setting the text removes the writer's
// formatting (line ends and indentation between pieces).
class DyXMLText : public DyXMLCharacterData {
public:
    DyXMLText() = default;
    // Made with its text at once, cleaned as setStringValue cleans it. A
    // text handed over by move keeps its share of the characters. In line:
    // every parsed text node is made here.
    explicit DyXMLText(const QString& text) : DyXMLCharacterData(StringDyXMLExtensions::cleanupXMLString(text)) {}
    [[gnu::always_inline]] explicit DyXMLText(QString&& text)
        : DyXMLCharacterData(std::move(StringDyXMLExtensions::cleanUpXMLText(text)))
    {
    }

    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isTextNode() const override { return true; }

    // Not provided: answers nothing.
    DyXMLNodeRef splitTextAtIndex(qsizetype index);
    void setStringValue(const QString& value) override;

    // The text as written among its siblings (see appendTextDescription).
    QString description() const override;
    void appendDescription(QString& out) const override;

    // Where a text node stands among its siblings, as far as writing it cares.
    struct Neighbours {
        bool isFirst = true;       // no previous sibling
        bool previousIsText = false;
        // The previous sibling's written text is not empty and does not end
        // in a blank, tab, line feed or carriage return.
        bool previousNeedsBlank = false;
        bool nextIsText = false;
    };
    // Appends the written form of text: nothing for a missing text; white
    // space alone is left out as a first child, and after another text unless
    // a text follows; after a text that ends in a visible character one blank
    // separates them. Answers whether what was appended ends in a visible
    // character (the next text's previousNeedsBlank).
    static bool appendTextDescription(QString& out, const QString& text, const Neighbours& where);

protected:
    DyXMLNodeRef newInstance() const override;
};
