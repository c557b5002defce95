#pragma once

#include "platform/core/Object.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class DyXMLDocument;

// The base of the converters between calendar documents and other formats
// (iCalendar, HTML). A converter class is registered by name with
// DyXMLDocumentManager::registerDocumentConverter<T>(name); the registry asks
// a fresh instance of each class the class-level questions
// (canInitWithURL, canConvertToType, dataForDocuments).
class DyXMLDocumentConverter : public platform::Object {
public:
    using DocumentList = std::vector<std::shared_ptr<DyXMLDocument>>;

    QString className() const override;

    // --- Class-level operations; a subclass answers for what it reads and writes.
    virtual bool canInitWithURL(const QUrl& url) const { return false; }
    virtual bool canConvertToType(const QString& type) const { return false; }
    // The entity documents as bytes of the type; nothing here.
    virtual std::optional<QByteArray> dataForDocuments(const DocumentList& documents, const QString& type,
                                                       const QVariantMap& contextInfo) const;
    std::optional<QByteArray> dataForDocumentsOfType(const DocumentList& documents, const QString& type) const
    {
        return dataForDocuments(documents, type, QVariantMap());
    }

    // Holds the bytes and the URL they came from (or none).
    void initWithData(const QByteArray& data, const QUrl& url);
    // Reads the URL and keeps it as given; a "webcal" or "ical" URL is read
    // as the "http" URL of its host and path. Files and bundled resources are
    // read; remote documents are fetched with a time limit (a log line and no
    // data when that fails). The
    // platform keeps no cache, so willCache changes nothing.
    void initWithURL(const QUrl& url, bool willCache);

    const QUrl& url() const { return m_url; }
    void setURL(const QUrl& url) { m_url = url; }
    // A null QByteArray when there is no data.
    const QByteArray& data() const { return m_data; }
    void setData(const QByteArray& data) { m_data = data; }

    // The data as daybrookml entity documents, one per entity produced;
    // nothing here.
    virtual std::optional<DocumentList> convertedDocuments();

    // The converted calendar as its callers take it: the entity documents by
    // entity name (one of entityNames(); a null document where one could not
    // be made) and the converter's configuration (the "configDict" entry:
    // header values and an optional "message" text). The default names the
    // documents of convertedDocuments by their entity section and has no
    // configuration; nothing when there are no documents.
    struct ConvertedCalendar {
        QMap<QString, std::shared_ptr<DyXMLDocument>> documents;
        std::optional<QVariantMap> configDict;
    };
    virtual std::optional<ConvertedCalendar> convertedDocumentsByEntity();

    // The entity names of a calendar's documents, registered by the library
    // that owns the calendar documents when it loads; none until then.
    static void registerEntityNames(const QStringList& names);
    static QStringList entityNames();

    // Puts converted rows into the page that the context names (HTML export);
    // the text unchanged here.
    virtual QString finishConvertedString(const QString& text, const QVariantMap& contextInfo) const;

    // --- Loading callbacks: a cancelled load is logged
    // ("URLResourceDidCancelLoading: %@"); a failed one is the assertion
    // failure with the reason, or "Loading from URL failed".
    void URLResourceDidCancelLoading(const QUrl& url);
    void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason);

private:
    QUrl m_url;
    QByteArray m_data;
};
