#include <daybrook/interchange/DyiCalendarConverter.h>

#include <daybrook/interchange/ContentUids.h>
#include <daybrook/interchange/ScannerCalendarExtensions.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/StringVCalendarExtensions.h>
#include <daybrook/interchange/VCalendarWriter.h>
#include <daybrook/interchange/VContentScanner.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>
#include <DyDOMModel/DyXMLNodePool.h>
#include <DyXMLControl/DyCalendarDocumentTypes.h>
#include <DyXMLControl/DyXMLDocumentManager.h>
#include <DyXMLControl/DyXMLEditingContext.h>
#include <platform/core/ClassRegistry.h>
#include <platform/core/Log.h>
#include <platform/core/PathText.h>
#include <platform/core/TextEncoding.h>
#include <platform/core/URLText.h>

#include <array>
#include <iterator>
#include <type_traits>

namespace {

const QString kClassName = QStringLiteral("DyiCalendarConverter");

// The entity each kind of item belongs to, in the order they are written.
const std::pair<const char*, const char*> kEntities[] = {{"events", "Appointment"}, {"todos", "ToDo"}, {"notes", "Note"}};

// The place in kEntities of the record's kind; -1 for another kind.
int entityIndexOfRecord(const QString& name)
{
    for (int i = 0; i < int(std::size(kEntities)); ++i)
        if (name == QLatin1String(kEntities[i].second))
            return i;
    return -1;
}

// The beginning of data that is no calendar, as a log line can show it.
QString preview(const QByteArray& data)
{
    QString text = QString::fromLatin1(data.left(40));
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            c = u'.';
    return text;
}

// Why data read into that configuration is no calendar; null when it is one.
QString noCalendarReason(const QByteArray& data, const QVariantMap& configuration)
{
    if (data.isEmpty())
        return QStringLiteral("there is no data");
    if (configuration.value(QStringLiteral("calendars")).toInt() == 0)
        return QStringLiteral("the data holds no calendar (%1 bytes beginning \"%2\")").arg(data.size()).arg(preview(data));
    return QString();
}

// The three documents, each item record appended to its own as nodes.
class DocumentsBuilder {
public:
    DocumentsBuilder()
    {
        for (size_t i = 0; i < m_sections.size(); ++i) {
            const QString name = QString::fromLatin1(kEntities[i].first);
            auto document = DyXMLEditingContext::documentWithElements(std::nullopt, name);
            m_sections[i] = {document, document->elementWithName(name)};
            m_converted.documents.insert(name, document);
        }
        // The items' nodes are made as a parse makes them, from slabs of
        // their own rather than one heap block each.
        m_pooled.emplace();
    }

    // A record given to spend has its attributes moved into the nodes.
    template <class Record> void append(Record&& record)
    {
        const int entity = entityIndexOfRecord(record.name());
        if (entity < 0)
            return;
        auto& [document, section] = m_sections[size_t(entity)];
        if (!record.attribute(kUid).isEmpty()) {
            std::forward<Record>(record).appendToNode(*document, section);
            return;
        }
        VContentRecord withUid = std::forward<Record>(record);
        withUid.setAttribute(kUid, madeUid(withUid));
        std::move(withUid).appendToNode(*document, section);
    }

    DyXMLDocumentConverter::ConvertedCalendar converted(const QVariantMap& configuration)
    {
        m_converted.configDict = configuration;
        return std::move(m_converted);
    }

private:
    inline static const QString kUid = QStringLiteral("uid");

    // The uid of an item the calendar gives none, made once as it is read
    // and kept with the item. Its time stamp is left out: a server mostly
    // stamps an item with the time of each fetch.
    QString madeUid(const VContentRecord& record)
    {
        VContentRecord unstamped = record;
        unstamped.removeAttribute(QStringLiteral("created"));
        return m_madeUids.uidForText(unstamped.xmlString());
    }

    DyXMLDocumentConverter::ConvertedCalendar m_converted;
    ContentUids m_madeUids;
    std::array<std::pair<std::shared_ptr<DyXMLDocument>, std::shared_ptr<DyXMLElement>>, std::size(kEntities)> m_sections;
    std::optional<DyXMLNodePool::Scope> m_pooled;
};

// The items of the lists, one list after another, as one calendar in UTF-8
// (see DyiCalendarConverter::dataForItems). The lists are read where they
// stand, without a list of the items made first.
QByteArray dataForItemLists(const std::vector<const DyXMLNodeList*>& lists, const QVariantMap& contextInfo, bool* unencodable)
{
    VCalendarWriter writer(contextInfo);
    size_t count = 0;
    for (const DyXMLNodeList* list : lists)
        count += list->size();
    writer.reserve(qsizetype(count));
    for (const DyXMLNodeList* list : lists)
        for (const DyXMLNodeRef& item : *list)
            if (item && item->isElementNode())
                writer.appendItem(*item);
    return writer.takeCalendarData(unencodable);
}

} // namespace

QString DyiCalendarConverter::className() const { return kClassName; }

void DyiCalendarConverter::registerConverter()
{
    platform::ClassRegistry<DyXMLDocumentConverter>::shared().registerClass<DyiCalendarConverter>(kClassName);
    DyXMLDocumentManager::registerDocumentConverter(kClassName);
}

bool DyiCalendarConverter::canInitWithURL(const QUrl& url) const
{
    const QString extension = platform::PathText::pathExtension(url.path());
    return extension.compare(DyiCalendarDocumentExtension, Qt::CaseInsensitive) == 0
           || extension.compare(DyvCalDocumentExtension, Qt::CaseInsensitive) == 0;
}

bool DyiCalendarConverter::canConvertToType(const QString& type) const
{
    return type == DyiCalendarDocumentType || type == DyvCalDocumentType;
}

std::optional<DyiCalendarConverter::Reading> DyiCalendarConverter::readRecords(QString* reason) const
{
    const QByteArray& bytes = data();
    Reading reading;
    if (!bytes.isEmpty())
        reading.records = StringVContentParsingExtension::vContentWithData(bytes, &reading.configuration);
    const QString failure = noCalendarReason(bytes, reading.configuration);
    if (!failure.isNull()) {
        if (reason)
            *reason = failure;
        return std::nullopt;
    }
    return reading;
}

template <class Given> DyXMLDocumentConverter::ConvertedCalendar DyiCalendarConverter::documentsOf(Given& reading)
{
    DocumentsBuilder builder;
    for (auto& record : reading.records) {
        if constexpr (std::is_const_v<Given>) {
            builder.append(record);
        } else {
            builder.append(std::move(record));
            // A spent record goes at once, while it is still in the cache,
            // and leaves its memory to the nodes that follow.
            record = VContentRecord();
        }
    }
    return builder.converted(reading.configuration);
}

DyXMLDocumentConverter::ConvertedCalendar DyiCalendarConverter::documentsForRecords(const Reading& reading)
{
    return documentsOf(reading);
}

DyXMLDocumentConverter::ConvertedCalendar DyiCalendarConverter::documentsForRecords(Reading&& reading)
{
    return documentsOf(reading);
}

std::optional<DyXMLDocumentConverter::ConvertedCalendar> DyiCalendarConverter::convertedDocumentsByEntity()
{
    // On the thread that owns the documents each record becomes nodes as soon
    // as it is read: no calendar's worth of records is kept, and a record is
    // still in the cache when its nodes are made.
    const QByteArray& bytes = data();
    DocumentsBuilder builder;
    QVariantMap configuration;
    if (!bytes.isEmpty()) {
        VContentScanner scanner(bytes);
        ScannerCalendarExtensions::scanVContentWithAttributes(scanner, &configuration, nullptr,
                                                              [&builder](VContentRecord&& record) { builder.append(std::move(record)); });
    }
    const QString failure = noCalendarReason(bytes, configuration);
    if (!failure.isNull()) {
        platform::log(QStringLiteral("iCalendar: cannot read %1: %2")
                          .arg(url().isValid() ? platform::URLText::stringWithoutUserInfo(url()) : QStringLiteral("data"), failure));
        return std::nullopt;
    }
    return builder.converted(configuration);
}

std::optional<DyXMLDocumentConverter::DocumentList> DyiCalendarConverter::convertedDocuments()
{
    const std::optional<ConvertedCalendar> converted = convertedDocumentsByEntity();
    if (!converted)
        return std::nullopt;
    DocumentList documents;
    for (const auto& [entity, kind] : kEntities)
        documents.push_back(converted->documents.value(QString::fromLatin1(entity)));
    return documents;
}

QByteArray DyiCalendarConverter::dataForItems(const DyXMLNodeList& items, const QVariantMap& contextInfo, bool* unencodable)
{
    return dataForItemLists({&items}, contextInfo, unencodable);
}

QString DyiCalendarConverter::stringForItems(const DyXMLNodeList& items, const QVariantMap& contextInfo)
{
    return QString::fromUtf8(dataForItems(items, contextInfo));
}

std::optional<QByteArray> DyiCalendarConverter::dataForDocuments(const DocumentList& documents, const QString&,
                                                                 const QVariantMap& contextInfo) const
{
    // The sections' lists of items, which their documents hold.
    std::vector<const DyXMLNodeList*> sections;
    for (const auto& [entity, kind] : kEntities)
        for (const auto& document : documents)
            if (const auto section = document ? document->elementWithName(QString::fromLatin1(entity)) : nullptr)
                sections.push_back(&section->childNodes());

    const quint64 number = contextInfo.value(QStringLiteral("Encoding")).toULongLong();
    const std::optional<platform::TextEncoding> encoding =
        number == 0 ? platform::TextEncoding::utf8() : platform::TextEncoding::encodingWithNumber(number);
    if (!encoding) {
        platform::log(QStringLiteral("iCalendar: no text encoding has the number %1; nothing written").arg(number));
        return std::nullopt;
    }
    // Written as UTF-8, which most calendars are saved in as they stand.
    bool unencodable = false;
    QByteArray utf8 = dataForItemLists(sections, contextInfo, &unencodable);
    std::optional<QByteArray> bytes;
    if (unencodable)
        bytes = std::nullopt;
    else if (*encoding == platform::TextEncoding::utf8())
        bytes = std::move(utf8);
    else
        bytes = encoding->encode(QString::fromUtf8(utf8));
    if (!bytes)
        platform::log(QStringLiteral("iCalendar: the calendar holds text that %1 cannot hold; nothing written").arg(encoding->name()));
    return bytes;
}

QString DyiCalendarConverter::stringRepresentationForElement(const DyXMLNode& element)
{
    VCalendarWriter writer;
    writer.appendItem(element);
    return QString::fromUtf8(writer.itemsData());
}

QString DyiCalendarConverter::stringRepresentationForDate(const platform::CalendarDate& date, const QString& property)
{
    if (!date.isValid())
        return QString();
    // The date as calendar items keep it: a day, a local time, or a time in its zone.
    using platform::CalendarDate;
    QString text;
    if (date.calendarFormat() == CalendarDate::DayFormat)
        text = date.descriptionWithCalendarFormat(CalendarDate::DayFormat);
    else if (StringVCalendarExtensions::isSameTimeZone(date.timeZone(), CalendarDate::defaultTimeZone()))
        text = date.descriptionWithCalendarFormat(CalendarDate::DateTimeFormat);
    else
        text = date.withTimeZone(date.timeZone()).descriptionWithCalendarFormat(CalendarDate::ZonedDateTimeFormat);
    VCalendarWriter writer;
    VContentOutput out;
    const QByteArray name = property.toLatin1();
    writer.appendDateLine(out, QLatin1String(name), text, VCalendarWriter::DateForm::AsStored);
    return QString::fromUtf8(out.bytes());
}
