#include <plugins/addressbook/ABAddressBook.h>

#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/VCard.h>
#include <daybrook/interchange/VContentOutput.h>

#include <platform/core/AtomicFile.h>
#include <platform/core/Folders.h>

#include <platform/core/Log.h>
#include <platform/core/PathText.h>
#include <platform/core/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QStandardPaths>

namespace AddressBookPlugIn {

using platform::PathText::stringByAppendingPathComponent;

ABAddressBook& ABAddressBook::sharedAddressBook()
{
    // Kept until the process ends.
    static ABAddressBook* shared = new ABAddressBook();
    return *shared;
}

QString ABAddressBook::folderPath()
{
    const QString setting = platform::UserDefaults::standard().stringForKey(kFolderKey);
    if (!setting.isEmpty())
        return QDir::cleanPath(platform::PathText::stringByExpandingTildeInPath(setting));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return stringByAppendingPathComponent(stringByAppendingPathComponent(data, QStringLiteral("daybrook")), QStringLiteral("AddressBook"));
}

ABAddressBook::ABAddressBook() : m_watcher(std::make_unique<QFileSystemWatcher>())
{
    auto changed = [this] { m_stale = true; };
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_watcher.get(), changed);
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, m_watcher.get(), changed);
}

ABAddressBook::~ABAddressBook() = default;

int ABAddressBook::defaultNameOrdering() const
{
    const QString ordering = platform::UserDefaults::standard().stringForKey(kNameOrderingKey);
    return ordering.compare(QLatin1String("LastNameFirst"), Qt::CaseInsensitive) == 0 ? kABLastNameFirst : kABFirstNameFirst;
}

ABRecordRef ABAddressBook::me()
{
    const QString id = platform::UserDefaults::standard().stringForKey(kMeKey);
    return id.isEmpty() ? nullptr : recordForUniqueId(id);
}

ABRecordRef ABAddressBook::recordForUniqueId(const QString& uniqueId)
{
    update();
    return m_byId.value(uniqueId);
}

std::vector<ABRecordRef> ABAddressBook::peopleWithEmail(const QString& address)
{
    std::vector<ABRecordRef> found;
    for (const ABRecordRef& record : records())
        if (!record->isGroup())
            for (const ABRecord::LabeledValue& email : record->emails())
                if (email.value.compare(address, Qt::CaseInsensitive) == 0) {
                    found.push_back(record);
                    break;
                }
    return found;
}

std::vector<ABRecordRef> ABAddressBook::groupsWithName(const QString& name)
{
    std::vector<ABRecordRef> found;
    for (const ABRecordRef& record : records())
        if (record->isGroup() && record->groupName() == name)
            found.push_back(record);
    return found;
}

const std::vector<ABRecordRef>& ABAddressBook::records()
{
    update();
    return m_records;
}

QString ABAddressBook::pathForRecord(const ABRecordRef& record)
{
    update();
    return m_paths.value(record.get());
}

namespace {

// "name;TYPE=label:value" for each labelled value.
void appendLabeledLines(VContentOutput& out, QLatin1StringView name, const ABRecord::MultiValue& values)
{
    for (const ABRecord::LabeledValue& entry : values) {
        const qsizetype start = out.beginLine();
        out.append(name);
        // A label is a parameter value: only one of plain letters is written.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9-]+$"));
        if (plain.match(entry.label).hasMatch()) {
            out.append(QLatin1StringView(";TYPE="));
            out.append(entry.label);
        }
        out.append(':');
        out.appendEscaped(entry.value);
        out.endLine(start);
    }
}

} // namespace

QByteArray ABAddressBook::cardData(const ABRecord& record)
{
    VContentOutput out;
    out.appendLine(QLatin1StringView("BEGIN"), u"VCARD");
    out.appendLine(QLatin1StringView("VERSION"), u"3.0");
    const qsizetype start = out.beginLine();
    out.append(QLatin1StringView("N:"));
    out.appendEscaped(record.lastName());
    out.append(';');
    out.appendEscaped(record.firstName());
    out.append(QLatin1StringView(";;;"));
    out.endLine(start);
    const QString name = QStringList{record.firstName(), record.lastName()}.join(u' ').trimmed();
    out.appendTextLine(QLatin1StringView("FN"), name);
    appendLabeledLines(out, QLatin1StringView("EMAIL"), record.emails());
    appendLabeledLines(out, QLatin1StringView("TEL"), record.phones());
    appendLabeledLines(out, QLatin1StringView("URL"), record.urls());
    out.appendTextLine(QLatin1StringView("UID"), record.key());
    out.appendLine(QLatin1StringView("END"), u"VCARD");
    return out.takeBytes();
}

bool ABAddressBook::addRecord(const ABRecordRef& record)
{
    if (!record || record->isGroup())
        return false;
    const QString folder = folderPath();
    const QString path = stringByAppendingPathComponent(folder, platform::PathText::safePathComponent(record->key()) + QStringLiteral(".vcf"));
    QString error;
    if (QFileInfo::exists(path))
        error = QStringLiteral("a card of that name is there already");
    else if (platform::Folders::makePath(folder, &error) && platform::AtomicFile::writeFileAtomically(path, cardData(*record), &error)) {
        m_stale = true;
        return true;
    }
    platform::log(QStringLiteral("address book: cannot write %1: %2").arg(path, error));
    return false;
}

void ABAddressBook::update()
{
    const QString folder = folderPath();
    if (folder != m_folder) {
        m_folder = folder;
        m_files.clear();
        m_stale = true;
    }
    if (!m_stale)
        return;
    m_stale = false;

    const QDir dir(m_folder);
    std::map<QString, CardFile> files;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        if (info.suffix().compare(QLatin1String("vcf"), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = info.fileName();
        const auto known = m_files.find(name);
        if (known != m_files.end() && known->second.size == info.size() && known->second.modified == info.lastModified()
            && known->second.changed == info.metadataChangeTime())
            files.emplace(name, std::move(known->second));
        else
            files.emplace(name, readFile(info.filePath(), name));
    }
    m_files = std::move(files);

    m_records.clear();
    m_byId.clear();
    m_paths.clear();
    for (const auto& [name, file] : m_files) {
        const QString path = stringByAppendingPathComponent(m_folder, name);
        for (const ABRecordRef& record : file.records) {
            if (const ABRecordRef first = m_byId.value(record->uniqueId())) {
                platform::log(QStringLiteral("address book: %1 has a second card with the id %2 of a card in %3; it is left out")
                                  .arg(path, record->uniqueId(), m_paths.value(first.get())));
                continue;
            }
            m_records.push_back(record);
            m_byId.insert(record->uniqueId(), record);
            m_paths.insert(record.get(), path);
        }
    }
    watch();
}

ABAddressBook::CardFile ABAddressBook::readFile(const QString& path, const QString& name) const
{
    CardFile file;
    const QFileInfo info(path);
    file.size = info.size();
    file.modified = info.lastModified();
    file.changed = info.metadataChangeTime();
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("address book: cannot read %1: %2").arg(path, input.errorString()));
        return file;
    }
    std::vector<VCard> cards;
    StringVContentParsingExtension::vContentWithData(input.readAll(), nullptr, &cards);
    if (cards.empty())
        platform::log(QStringLiteral("address book: no cards in %1").arg(path));
    // A card without a UID is named by its file, and by its place after the first.
    for (size_t i = 0; i < cards.size(); ++i)
        file.records.push_back(ABRecord::recordWithCard(cards[i], i == 0 ? name : name + u'#' + QString::number(i + 1)));
    return file;
}

void ABAddressBook::watch()
{
    if (const QStringList watched = m_watcher->files() + m_watcher->directories(); !watched.isEmpty())
        m_watcher->removePaths(watched);
    if (!QFileInfo(m_folder).isDir()) {
        m_stale = true; // looked at again until it exists
        return;
    }
    QStringList paths{m_folder};
    for (const auto& [name, file] : m_files)
        paths.append(stringByAppendingPathComponent(m_folder, name));
    m_watcher->addPaths(paths);
}

} // namespace AddressBookPlugIn
