#pragma once

#include <daybrook/interchange/VContentRecord.h>

#include <DyDOMModel/DyXMLNode.h>
#include <DyXMLControl/DyXMLDocumentConverter.h>
#include <platform/core/CalendarDate.h>

#include <optional>
#include <vector>

// The converter between a calendar's three documents (events, to-dos,
// notes) and iCalendar text: "iCalendar files" (".ics") and "vCal files"
// (".vcs") are read by the same reader and written as iCalendar 2.0.
//
// Reading: data that holds no calendar (an error page, binary, nothing) is a
// failed read with its reason logged, never three empty documents that would
// replace the calendar's items. The reader makes plain records, which may
// be made on any thread; the nodes are made from them on the calling thread
// (the calendar model calls on the main thread: the node tree and the
// document types are not thread-safe).
//
// Writing: events, to-dos, notes in that order; see VCalendarWriter. The
// context's "Encoding" (a number of the platform's string encodings, 0 or
// none: UTF-8) chooses the bytes; text the encoding cannot hold gives no
// data and a log line, never a lossy file.
class DyiCalendarConverter : public DyXMLDocumentConverter {
public:
    QString className() const override;
    // Registers the class under "DyiCalendarConverter" and with the document
    // registry; the program calls it once at start.
    static void registerConverter();

    // "ics" or "vcs" as the path extension, in any case.
    bool canInitWithURL(const QUrl& url) const override;
    bool canConvertToType(const QString& type) const override;

    std::optional<DocumentList> convertedDocuments() override;
    std::optional<ConvertedCalendar> convertedDocumentsByEntity() override;

    std::optional<QByteArray> dataForDocuments(const DocumentList& documents, const QString& type,
                                               const QVariantMap& contextInfo) const override;

    // The items of the documents (events, to-dos, notes in this order) as
    // iCalendar text in the context (see VCalendarWriter).
    static QString stringForItems(const DyXMLNodeList& items, const QVariantMap& contextInfo);
    // The same in UTF-8, written straight into the bytes; unencodable (may be
    // nullptr) tells whether some text was a lone half of a surrogate pair.
    static QByteArray dataForItems(const DyXMLNodeList& items, const QVariantMap& contextInfo, bool* unencodable = nullptr);
    // The block of one item element, BEGIN to END, lines ending in CR LF.
    static QString stringRepresentationForElement(const DyXMLNode& element);
    // One date line ("DTSTART;TZID=Europe/Paris:20050101T103000\r\n"); nothing for no date.
    static QString stringRepresentationForDate(const platform::CalendarDate& date, const QString& property);

    // The item records of the converter's data in document order, with the
    // reader's configuration; nothing, with the reason, when the data holds
    // no calendar. May run on any thread.
    struct Reading {
        std::vector<VContentRecord> records;
        QVariantMap configuration;
    };
    std::optional<Reading> readRecords(QString* reason = nullptr) const;
    // Documents of the records; the calling thread owns them. A reading
    // given to spend has its records' attributes moved into the nodes.
    static ConvertedCalendar documentsForRecords(const Reading& reading);
    static ConvertedCalendar documentsForRecords(Reading&& reading);

private:
    template <class Given> static ConvertedCalendar documentsOf(Given& reading);
};
