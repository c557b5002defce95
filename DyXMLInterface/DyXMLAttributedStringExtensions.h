#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "DyXMLInterface/DyXMLControlCell.h"
#include "platform/core/AttributedString.h"

#include <optional>

// Reading the content of a rich-text element ("summary", "note") into styled
// text. The vocabulary, in the order names are compared:
//   "p" (paragraph: default attributes and its own alignment, a line feed
//   after it), "summary" and "note" (the same without the line feed),
//   "input", "do", "select" (form controls as attachments, content not read),
//   "img" (an image button attachment, then the content), "br" (a line feed),
//   "tr" (a line feed before the content), "b"/"strong" bold, "i"/"em"
//   italic, "code"/"eg" fixed pitch in Courier, "small" smaller size,
//   "big" bigger size, "a" (link, underline, blue), "td" (a tab after the
//   content); any other element or a text node adds no formatting.
// Text is read with its references resolved; attribute values too.
namespace DyXMLAttributedStringExtensions {

// The alignment of the element's "align" attribute ("left", "right",
// "center"); the default style for none or any other value.
platform::ParagraphStyle paragraphStyle(const DyXMLNode& node);

// The action of the control cells: logs "elementAction: sender=%@".
void elementAction(const DyXMLNode& node, const platform::Object* sender);

// One attachment character whose attachment holds a DyXMLAttachmentCell for
// the element and the control cell; the control's target becomes the element.
platform::AttributedString attributedStringWithCell(const DyXMLNodeRef& node,
                                                    const std::shared_ptr<DyXMLControlCell>& cell);

// Appends the node's content to text with the attributes (none: not given)
// and the font traits.
void buildAttributedString(const DyXMLNodeRef& node, platform::MutableAttributedString& text,
                           std::optional<platform::TextAttributes> attributes, platform::FontTraitMask traits);

// The node as new styled text: a rich-text element through
// buildAttributedString, any other node as its compacted text (as held) with
// the attributes; nothing when it has no text.
std::optional<platform::AttributedString> attributedStringWithAttributes(
    const DyXMLNodeRef& node, const std::optional<platform::TextAttributes>& attributes);

// attributedStringWithAttributes without attributes: what a rich-text key reads.
std::optional<platform::AttributedString> attributedString(const DyXMLNodeRef& node);

} // namespace DyXMLAttributedStringExtensions
