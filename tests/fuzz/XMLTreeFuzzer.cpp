// XML text into the node tree, as a calendar file is read: the document is
// built, its rich texts are read and its content searched (walks that once
// ran into the document type's content models), and it is written. A save
// must lose nothing the next read finds: the written text reads back with the
// same elements in the same order, and read and written again it keeps its
// elements with the same attributes. (Blank text alone in an element may
// come and go: the writer leaves it out.)
#include <DyDOMModel/DictionaryDyXMLExtensions.h>
#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLNode.h>
#include <DyXMLInterface/DyXMLAttributedStringExtensions.h>
#include <DyXMLInterface/DyXMLAttributedStringRepresentation.h>
#include <platform/core/Exception.h>
#include <platform/core/Log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The tags of every element, in document order, with their attributes as
// written when asked.
QStringList tagsOf(const DyXMLDocument& document, bool withAttributes = false)
{
    QStringList tags;
    DyXMLNode::forEachDescendant(*document.rootElement(), [&](const DyXMLNodeRef& node) {
        if (node->isElementNode())
            tags.append(withAttributes ? node->name() + u' ' + DictionaryDyXMLExtensions::xmlAttributeString(node->attributes())
                                       : node->name());
        return DyXMLNode::Walk::Descend;
    });
    return tags;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const auto document = DyXMLDocument::documentWithData(bytes);
        if (!document)
            return 0;
        for (const QString& name : {QStringLiteral("summary"), QStringLiteral("note")}) {
            for (const DyXMLNodeRef& element : document->elementsByTagName(name).value_or(DyXMLNodeList())) {
                if (const auto text = DyXMLAttributedStringExtensions::attributedString(element))
                    DyXMLAttributedStringRepresentation::xmlStringRepresentation(*text);
            }
        }
        document->rootElement()->childMatchingAttribute(QStringLiteral("x"), QStringLiteral("uid"), true);

        const QString written = document->description();
        const auto reread = DyXMLDocument::documentWithString(written);
        const QString again = reread->description();
        const auto third = DyXMLDocument::documentWithString(again);
        if (tagsOf(*reread) != tagsOf(*document) || tagsOf(*third, true) != tagsOf(*reread, true)) {
            std::fprintf(stderr, "read:\n%s\nwritten:\n%s\nwritten again:\n%s\n", bytes.constData(), qPrintable(written),
                         qPrintable(again));
            std::abort();
        }
    } catch (const platform::Exception&) {
        // A documented refusal of the input (an assertion or a DOM exception).
    }
    return 0;
}
