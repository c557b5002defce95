/*
 * Stores values under the system's type names and exchanges them with Qt's clipboard and drags as
 * MIME data. A writer declares types first, then sets values or leaves them to an owner, who is
 * asked when a value is first read. A pasteboard with a foreign source reads that source instead
 * and caches what it finds. The general pasteboard switches between the two: while m_clipboardData
 * is set its own types and values count, and once that is null it reads the clipboard. Reads and
 * declarations therefore call checkClipboard first, to drop contents that have lost the clipboard.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/core/PropertyList.h"
#include "platform/ui/Boundary.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <map>

namespace platform {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
// Marks a type name that has no MIME type of its own; the percent-encoded name follows the dot.
const QString kOwnPrefix = QStringLiteral("application/x-daybrook.");

struct MimeEntry {
    QString type;
    // The first is offered; all are read.
    QStringList mimeTypes;
};

// The one table from the system's type names to MIME types. A MIME type
// that several types share is read back as the first of them.
const std::vector<MimeEntry>& mimeTable()
{
    // Order decides what is read back: text/vcard stands in three entries and yields
    // VCardPboardType, so an entry that shares a MIME type belongs after the one that should win.
    static const std::vector<MimeEntry> table{
        {QStringLiteral("DyXMLPasteboard"), {QStringLiteral("application/x-daybrook-xml")}},
        {StringPboardType, {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")}},
        {HTMLPboardType, {QStringLiteral("text/html")}},
        {RTFPboardType, {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"), QStringLiteral("text/richtext")}},
        {FilenamesPboardType, {kUriList}},
        {URLPboardType, {kUriList}},
        {QStringLiteral("Platform URL pasteboard type"), {kUriList}},
        {VCardPboardType, {QStringLiteral("text/vcard"), QStringLiteral("text/x-vcard"), QStringLiteral("text/directory")}},
        {QStringLiteral("ABVCardStringPBoardType"), {QStringLiteral("text/vcard")}},
        {QStringLiteral("+//ISBN 1-887687-00-9::versit::PDI//vCard"), {QStringLiteral("text/vcard")}},
    };
    return table;
}

// The table is static and constant, so the pointer stays valid; nullptr means the type has no
// entry.
const MimeEntry* entryForType(const QString& type)
{
    for (const MimeEntry& entry : mimeTable())
        if (entry.type == type)
            return &entry;
    return nullptr;
}

// The MIME types a type is read from in another program's data.
QStringList readMimeTypes(const QString& type)
{
    if (const MimeEntry* entry = entryForType(type))
        return entry->mimeTypes;
    return {Pasteboard::mimeTypeForType(type)};
}

// The way back from mimeTypeForType. The table is searched in lower case, but the own prefix is
// cut from the untouched format, because the encoded name keeps its case:
// "application/x-daybrook.My%20Type" gives "My Type". Any other MIME type serves as its own type
// name.
QString typeForMimeType(const QString& format)
{
    const QString mime = format.trimmed().toLower();
    for (const MimeEntry& entry : mimeTable())
        if (entry.mimeTypes.contains(mime))
            return entry.type;
    if (format.startsWith(kOwnPrefix))
        return QString::fromUtf8(QByteArray::fromPercentEncoding(format.mid(kOwnPrefix.size()).toUtf8()));
    return format;
}

// Text becomes UTF-8 and bytes pass through; anything else is written out as a property list.
QByteArray bytesOfValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    return PropertyList::dataFromPropertyList(value);
}

QString stringOfValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    // A list, such as several file names, becomes one line per entry.
    if (value.canConvert<QStringList>())
        return value.toStringList().join(QLatin1Char('\n'));
    return QString();
}

QVariant propertyListOfValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return PropertyList::propertyListFromData(value.toByteArray());
    return value;
}

// A URI list of file names (paths) or URL texts, one per line.
QByteArray uriListOfValue(const QString& type, const QVariant& value)
{
    QByteArray list;
    // A byte array is read as text with one entry per line, so it must not take the list branch.
    const QStringList entries = value.canConvert<QStringList>() && value.typeId() != QMetaType::QByteArray
                                    ? value.toStringList()
                                    : stringOfValue(value).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        const QUrl url = type == FilenamesPboardType ? QUrl::fromLocalFile(entry) : QUrl(entry);
        list += url.toEncoded() + "\r\n";
    }
    return list;
}

// Entries are not removed, so a named pasteboard lives until the process ends and a name keeps
// giving the same object.
std::map<QString, std::shared_ptr<Pasteboard>>& namedPasteboards()
{
    static std::map<QString, std::shared_ptr<Pasteboard>> pasteboards;
    return pasteboards;
}

} // namespace

// What Qt (the clipboard, a drag) sees of a pasteboard: its declared types
// under their MIME types, the data made when a program asks.
class PasteboardMimeData : public QMimeData {
public:
    // Held weakly, because Qt owns this object and may keep it longer than the pasteboard lives;
    // after that it offers no formats and no data.
    explicit PasteboardMimeData(std::weak_ptr<Pasteboard> pasteboard) : m_pasteboard(std::move(pasteboard)) {}

    QStringList formats() const override
    {
        const auto pasteboard = m_pasteboard.lock();
        return pasteboard ? pasteboard->mimeTypes() : QStringList();
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        const auto pasteboard = m_pasteboard.lock();
        if (!pasteboard)
            return QVariant();
        // Stays unset when the owner throws while providing, and the asking program then gets an
        // invalid variant.
        std::optional<QByteArray> data;
        catchAtBoundary(QStringLiteral("pasteboard data for %1").arg(mimeType),
                        [&] { data = pasteboard->dataForMimeType(mimeType); });
        return data ? QVariant(*data) : QVariant();
    }

private:
    std::weak_ptr<Pasteboard> m_pasteboard;
};

// ================= Making

Pasteboard::Pasteboard(const QString& name) : m_name(name) {}

Pasteboard::~Pasteboard() = default;

std::shared_ptr<Pasteboard> Pasteboard::generalPasteboard()
{
    return pasteboardWithName(GeneralPboard);
}

std::shared_ptr<Pasteboard> Pasteboard::pasteboardWithName(const QString& name)
{
    auto& pasteboards = namedPasteboards();
    if (const auto it = pasteboards.find(name); it != pasteboards.end())
        return it->second;
    auto pasteboard = std::make_shared<Pasteboard>(name);
    // Reached once for the general name, since later calls return from the search above; the
    // clipboard signal is thus connected a single time.
    if (name == GeneralPboard) {
        pasteboard->m_isGeneral = true;
        Pasteboard* self = pasteboard.get();
        // Asks the clipboard anew at each call, as Qt replaces the data object whenever the
        // contents change.
        pasteboard->m_foreign = [] { return QGuiApplication::clipboard()->mimeData(); };
        // Kept until the process ends: the raw pointer stays valid.
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, QGuiApplication::clipboard(),
                         [self] { catchAtBoundary(QStringLiteral("clipboard change"), [self] { self->clipboardDataChanged(); }); });
    }
    pasteboards[name] = pasteboard;
    return pasteboard;
}

// Not entered in the table of names, so it lives only as long as someone holds the pointer.
std::shared_ptr<Pasteboard> Pasteboard::pasteboardWithUniqueName()
{
    static std::atomic<int> counter{0};
    return std::make_shared<Pasteboard>(QStringLiteral("daybrook private pasteboard %1").arg(++counter));
}

// Serves data from outside, such as a drag. With a source set the pasteboard counts as foreign
// throughout, so the setters refuse and return false.
std::shared_ptr<Pasteboard> Pasteboard::pasteboardWithMimeData(std::function<const QMimeData*()> source)
{
    auto pasteboard = std::make_shared<Pasteboard>(DragPboard);
    pasteboard->m_foreign = std::move(source);
    return pasteboard;
}

// ================= Declaring and writing

int Pasteboard::declareTypes(const QStringList& types, const std::shared_ptr<PasteboardOwner>& owner)
{
    checkClipboard();
    // Emptied before changeOwner, so a previous owner that looks at the pasteboard when told finds
    // none of its old values.
    m_types.clear();
    m_values.clear();
    changeOwner(owner);
    // Duplicates are dropped and the order kept: A, B, A declares A, B.
    for (const QString& type : types)
        if (!m_types.contains(type))
            m_types << type;
    ++m_changeCount;
    // Comes after the types are in place, because Qt may ask the new data for its formats at once.
    if (m_isGeneral)
        becomeClipboardOwner();
    return m_changeCount;
}

// Unlike declareTypes this keeps the values already set and does not itself raise the change
// count; a null owner leaves the present one in charge.
int Pasteboard::addTypes(const QStringList& types, const std::shared_ptr<PasteboardOwner>& owner)
{
    checkClipboard();
    if (owner)
        changeOwner(owner);
    for (const QString& type : types)
        if (!m_types.contains(type))
            m_types << type;
    // Data already on the clipboard is kept: its formats() reads m_types at each call and so
    // includes the added types.
    if (m_isGeneral && !m_clipboardData)
        becomeClipboardOwner();
    return m_changeCount;
}

// The new owner is stored before the previous one is told, so the callback sees the finished
// change. Owners are held weakly; m_hasOwner still records that one was set after it has gone
// away. Setting the same owner again tells nobody.
void Pasteboard::changeOwner(const std::shared_ptr<PasteboardOwner>& owner)
{
    const auto previous = m_owner.lock();
    m_owner = owner;
    m_hasOwner = owner != nullptr;
    if (previous && previous != owner)
        previous->pasteboardChangedOwner(*this);
}

void Pasteboard::becomeClipboardOwner()
{
    QMimeData* data = makeMimeData();
    // Set before setMimeData, so that a dataChanged signal sent during that call is recognised as
    // our own.
    m_clipboardData = data;
    QGuiApplication::clipboard()->setMimeData(data);
}

// Succeeds only for a declared type and while our own contents count; a second value for the type
// replaces the first. The other setters keep the same rule.
bool Pasteboard::setData(const QByteArray& data, const QString& type)
{
    if (!m_types.contains(type) || readsForeignData())
        return false;
    m_values[type] = data;
    return true;
}

bool Pasteboard::setString(const QString& string, const QString& type)
{
    if (!m_types.contains(type) || readsForeignData())
        return false;
    m_values[type] = string;
    return true;
}

bool Pasteboard::setPropertyList(const QVariant& plist, const QString& type)
{
    if (!m_types.contains(type) || readsForeignData())
        return false;
    m_values[type] = PropertyList::normalized(plist);
    return true;
}

// ================= Reading

void Pasteboard::clipboardDataChanged()
{
    // The signal also comes for our own setMimeData, which must not clear what was just declared.
    if (m_clipboardData && QGuiApplication::clipboard()->mimeData() == m_clipboardData.data())
        return;
    loseClipboard();
}

// Notices the loss even before the change signal arrives. The test for types or an owner stops it
// from raising the change count again on later reads, as loseClipboard clears both.
void Pasteboard::checkClipboard()
{
    // Qt deletes our data when another program takes the clipboard.
    if (m_isGeneral && !m_clipboardData && (!m_types.isEmpty() || m_hasOwner))
        loseClipboard();
}

void Pasteboard::loseClipboard()
{
    // Must be worked out before the fields are reset. When one foreign content follows another it
    // is false: the caches go and the count rises, but there is no owner to tell.
    const bool wasOurs = m_clipboardData || !m_types.isEmpty() || m_hasOwner;
    m_clipboardData = nullptr;
    m_foreignValues.clear();
    m_foreignTypes.reset();
    ++m_changeCount;
    if (!wasOurs)
        return;
    m_types.clear();
    m_values.clear();
    changeOwner(nullptr);
}

// Gives nullptr without a source, while our own data is on the clipboard, or when the source has
// nothing.
const QMimeData* Pasteboard::foreignData() const
{
    if (!m_foreign)
        return nullptr;
    if (m_isGeneral && m_clipboardData)
        return nullptr;
    return m_foreign();
}

// True for a drag's pasteboard and for the general one without our data, even if the source has
// nothing to give; false for a private one.
bool Pasteboard::readsForeignData() const
{
    return m_foreign && !(m_isGeneral && m_clipboardData);
}

QStringList Pasteboard::types()
{
    checkClipboard();
    if (!readsForeignData())
        return m_types;
    // Cached until the clipboard changes. Missing data is not cached, so the next call asks the
    // source again.
    if (!m_foreignTypes) {
        const QMimeData* data = foreignData();
        if (!data)
            return QStringList();
        m_foreignTypes = typesOfMimeData(*data);
    }
    return *m_foreignTypes;
}

// The caller's order is the preference: wanting B, A where A, B are present gives B. No match
// gives a null string.
QString Pasteboard::availableTypeFromArray(const QStringList& wanted)
{
    const QStringList present = types();
    for (const QString& type : wanted)
        if (present.contains(type))
            return type;
    return QString();
}

// The read behind dataForType, stringForType and propertyListForType. Foreign values come from the
// cache or the source; our own come from m_values, after the owner has had a chance to fill a gap.
std::optional<QVariant> Pasteboard::valueForType(const QString& type)
{
    checkClipboard();
    if (readsForeignData()) {
        // An invalid cached variant records that the type was tried and had no usable value.
        if (const auto it = m_foreignValues.constFind(type); it != m_foreignValues.cend())
            return it->isValid() ? std::optional<QVariant>(*it) : std::nullopt;
        const QMimeData* data = foreignData();
        if (!data || !types().contains(type))
            return std::nullopt;
        const QVariant value = valueOfMimeData(*data, type);
        m_foreignValues.insert(type, value);
        return value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (!m_types.contains(type))
        return std::nullopt;
    // While one request runs, a nested read of any unset type asks nobody and returns nothing,
    // which prevents endless recursion.
    if (!m_values.contains(type) && m_providing.isNull()) {
        if (const auto owner = m_owner.lock()) {
            // The owner may set other types meanwhile, but is not asked again for this one.
            m_providing = type;
            const auto keep = shared_from_this();
            try {
                owner->pasteboardProvideDataForType(*this, type);
            } catch (...) {
                // Left set, this would keep the owner from being asked for anything again.
                m_providing = QString();
                throw;
            }
            m_providing = QString();
        }
    }
    // Looked up afresh, since the owner answers through the setters; an owner that sets nothing
    // leaves no value.
    const auto it = m_values.constFind(type);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

std::optional<QByteArray> Pasteboard::dataForType(const QString& type)
{
    const auto value = valueForType(type);
    if (!value)
        return std::nullopt;
    return bytesOfValue(*value);
}

QString Pasteboard::stringForType(const QString& type)
{
    const auto value = valueForType(type);
    return value ? stringOfValue(*value) : QString();
}

// Bytes are parsed as a property list, other values are returned as stored, and a missing one
// gives an invalid variant.
QVariant Pasteboard::propertyListForType(const QString& type)
{
    const auto value = valueForType(type);
    return value ? propertyListOfValue(*value) : QVariant();
}

// ================= What Qt sees

QMimeData* Pasteboard::makeMimeData()
{
    // The pasteboard must be held by a shared pointer here. The caller passes the new object on to
    // Qt, which then owns it.
    return new PasteboardMimeData(std::static_pointer_cast<Pasteboard>(shared_from_this()));
}

// File names and URLs both map to text/uri-list, which is listed once.
QStringList Pasteboard::mimeTypes() const
{
    QStringList list;
    for (const QString& type : m_types) {
        const QString mime = mimeTypeForType(type);
        if (!list.contains(mime))
            list << mime;
    }
    return list;
}

std::optional<QByteArray> Pasteboard::dataForMimeType(const QString& mimeType)
{
    if (readsForeignData())
        return std::nullopt;
    // Goes over a copy, because valueForType may call the owner, who may change m_types.
    for (const QString& type : QStringList(m_types)) {
        if (mimeTypeForType(type) != mimeType)
            continue;
        const auto value = valueForType(type);
        // Another declared type with the same MIME type may still have a value, for example URLs
        // where the file names were never set.
        if (!value)
            continue;
        return mimeType == kUriList ? uriListOfValue(type, *value) : bytesOfValue(*value);
    }
    return std::nullopt;
}

QString Pasteboard::mimeTypeForType(const QString& type)
{
    // The table comes before the slash test, since the vCard name starting with "+//" contains
    // slashes and would pass for a MIME type. "My Type" is in neither group and becomes
    // "application/x-daybrook.My%20Type".
    if (const MimeEntry* entry = entryForType(type))
        return entry->mimeTypes.first();
    if (type.contains(QLatin1Char('/')))
        return type;
    return kOwnPrefix + QString::fromLatin1(QUrl::toPercentEncoding(type));
}

QStringList Pasteboard::typesOfMimeData(const QMimeData& data)
{
    QStringList types;
    const auto add = [&types](const QString& type) {
        if (!types.contains(type))
            types << type;
    };
    for (const QString& format : data.formats()) {
        // Handled apart from the table, which would report any URI list as file names.
        if (format == kUriList) {
            const QList<QUrl> urls = data.urls();
            if (urls.isEmpty())
                continue;
            // Two local files offer file names and URLs; one web address among them leaves only
            // URLs.
            if (std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
                add(FilenamesPboardType);
            add(URLPboardType);
            continue;
        }
        add(typeForMimeType(format));
    }
    return types;
}

QVariant Pasteboard::valueOfMimeData(const QMimeData& data, const QString& type)
{
    if (type == FilenamesPboardType || type == URLPboardType) {
        const QList<QUrl> urls = data.urls();
        QVariantList list;
        for (const QUrl& url : urls) {
            if (type == FilenamesPboardType) {
                // One URL that is not a local file voids the whole list, in step with
                // typesOfMimeData.
                if (!url.isLocalFile())
                    return QVariant();
                list << url.toLocalFile();
            } else {
                list << url.toString();
            }
        }
        return list.isEmpty() ? QVariant() : QVariant(list);
    }
    // Qt's own text comes first; the raw bytes below, read as UTF-8, are the fallback.
    if (type == StringPboardType) {
        if (data.hasText())
            return data.text();
    }
    // The first MIME type present wins, so text/rtf is taken before application/rtf. Types other
    // than the string type keep their raw bytes.
    for (const QString& mime : readMimeTypes(type))
        if (data.hasFormat(mime))
            return type == StringPboardType ? QVariant(QString::fromUtf8(data.data(mime))) : QVariant(data.data(mime));
    return QVariant();
}

} // namespace platform
