#pragma once

#include <DyDOMModel/DyXMLNode.h>
#include <DyXMLControl/DyXMLDocumentConverter.h>

#include <optional>

namespace platform {
class TextEncoding;
}

// The writer of calendar documents as HTML: each item as its fragment (see
// Event+HTMLSupport), and a run of fragments as a page made from a template.
// It reads nothing and keeps no state.
//
// Templates are XHTML files named after the context's "Template" with the
// extension "html": first in the folder of the setting "TemplatePath", then
// among the program's resources. Inside one, "<$Title$>" becomes the
// context's "Title", escaped, "<$EventList$>" the run of fragments, and any
// other placeholder nothing. Templates are read as UTF-8 (a byte-order mark
// of UTF-8 or UTF-16 honoured).
//
// Pages and data are written in the context's "Encoding" (a number of the
// platform's string encodings; none or 0: UTF-8). A page declares that
// encoding: the page without template in its XML declaration, a template's
// own leading declaration rewritten to name it. A character the encoding
// cannot hold is written as a character reference, so no text is lost.
class DyHTMLCalendarConverter : public DyXMLDocumentConverter {
public:
    QString className() const override;
    // Registers the class under "DyHTMLCalendarConverter" for the type
    // "HTML"; the program calls it once at start.
    static void registerConverter();

    bool canInitWithURL(const QUrl&) const override { return false; }
    bool canConvertToType(const QString& type) const override;

    // The fragment of the record's item; empty for a node that holds none.
    static QString stringRepresentationForElement(const DyXMLNode& record, const QVariantMap& contextInfo);
    // The fragments of the items of every document's entity element, in
    // document order.
    static QString stringForDocuments(const DocumentList& documents, const QVariantMap& contextInfo);
    std::optional<QByteArray> dataForDocuments(const DocumentList& documents, const QString& type,
                                               const QVariantMap& contextInfo) const override;
    QString finishConvertedString(const QString& text, const QVariantMap& contextInfo) const override;

    // The template with its placeholders filled; a null text when it holds
    // no complete placeholder. A broken placeholder ends the filling there;
    // the rest is copied as it stands.
    static QString pageWithTemplate(const QString& templateText, const QString& text, const QVariantMap& contextInfo);
    // The text of the named template; a null text when there is none.
    static QString templateNamed(const QString& name);
    // The context's encoding; nothing for a number without one (logged).
    static std::optional<platform::TextEncoding> encodingOfContext(const QVariantMap& contextInfo);
    // The text with each character the encoding cannot hold written as a
    // character reference.
    static QString referencingUnencodable(const QString& text, const platform::TextEncoding& encoding);
};
