// XML text into the node tree, as a calendar file is read: the document is
// built, its rich texts are read and its content searched (walks that once
// ran into the document type's content models), and it is written. A save
// must lose nothing the next read finds: the written text reads back with the
// same elements in the same order, and written again it no longer changes.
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

// The tags of every element, in document order.
QStringList tagsOf(const DyXMLDocument& document)
{
    QStringList tags;
    DyXMLNode::forEachDescendant(*document.rootElement(), [&tags](const DyXMLNodeRef& node) {
        if (node->isElementNode())
            tags.append(node->name());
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
        const QString third = DyXMLDocument::documentWithString(again)->description();
        if (tagsOf(*reread) != tagsOf(*document) || third != again) {
            std::fprintf(stderr, "read:\n%s\nwritten:\n%s\nwritten again:\n%s\n", bytes.constData(), qPrintable(written),
                         qPrintable(again));
            std::abort();
        }
    } catch (const platform::Exception&) {
        // A documented refusal of the input (an assertion or a DOM exception).
    }
    return 0;
}
