#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "platform/core/AttributedString.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <QUrl>
#include <optional>

// A link of an item (a file, a web page, an e-mail address, an address-book
// record) with the text shown for it.
class Attachment : public platform::Object, public platform::KeyValueCoding {
public:
    QString className() const override;
    // "%1 href=%2, summary=%3": the object's own description, the link and
    // the summary's text.
    QString description() const override;
    const platform::KeyTableBase& keyTable() const override;

    QString href() const { return m_href; }
    void setHref(const QString& href);
    // The text shown for the link, plain text: styled text given (or stored
    // earlier) keeps only its characters.
    const std::optional<platform::AttributedString>& summary() const { return m_summary; }
    void setSummary(const std::optional<platform::AttributedString>& summary);

    // The URL of the link; nothing without a link or for one that is not a URL.
    QUrl url() const;
    // The e-mail address of the link (StringDyXMLStringExtensions::emailAddress).
    QString emailAddress() const;
    // For a file link, its path with symbolic links resolved; else nothing.
    QString filePath() const;

    std::shared_ptr<Attachment> copy() const;

private:
    QString m_href;
    std::optional<platform::AttributedString> m_summary;
};
