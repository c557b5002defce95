#pragma once

#include <daybrook/interchange/ABRecord.h>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QFileSystemWatcher;

namespace AddressBookPlugIn {

// The user's address book: the cards of the vCard files (".vcf" in any
// case) in one folder, such as a contact-sync tool keeps, one card or
// several per file. The files are read on first use and read again, those
// that changed, after the folder or a file changed (QFileSystemWatcher) or
// the folder setting names another folder. Records come in the order of the
// file names and of the cards in a file; when two cards have the same record
// id, the first is kept and the other logged. Main thread only.
//
// Settings: "AddressBookFolder" (the folder, "~" allowed; when empty,
// "AddressBook" in daybrook's data folder), "AddressBookMe" (the record id of
// the user's own card), "AddressBookNameOrdering" ("LastNameFirst" for last
// name first; first name first otherwise).
class ABAddressBook {
public:
    static constexpr int kABLastNameFirst = 16;
    static constexpr int kABFirstNameFirst = 32;
    static inline const QString kFolderKey = QStringLiteral("AddressBookFolder");
    static inline const QString kMeKey = QStringLiteral("AddressBookMe");
    static inline const QString kNameOrderingKey = QStringLiteral("AddressBookNameOrdering");

    static ABAddressBook& sharedAddressBook();
    static QString folderPath();

    ABAddressBook(const ABAddressBook&) = delete;
    ABAddressBook& operator=(const ABAddressBook&) = delete;

    int defaultNameOrdering() const;
    // The user's own card; nothing when the setting names no card.
    ABRecordRef me();
    ABRecordRef recordForUniqueId(const QString& uniqueId);
    // The people with that e-mail address (letter case aside), in order.
    std::vector<ABRecordRef> peopleWithEmail(const QString& address);
    // The groups of exactly that name, in order.
    std::vector<ABRecordRef> groupsWithName(const QString& name);
    const std::vector<ABRecordRef>& records();
    // The file of the card the record was read from; null for a record in
    // no file.
    QString pathForRecord(const ABRecordRef& record);
    // Writes a new person as a vCard 3.0 file of its own in the folder,
    // atomically, named after the record's key; the record is found from
    // then on. False, with a log line, when the file cannot be written or
    // a card of that name is there already.
    bool addRecord(const ABRecordRef& record);
    // The vCard 3.0 text of a person: names, e-mail addresses, phone
    // numbers and web addresses, its key as UID.
    static QByteArray cardData(const ABRecord& record);

private:
    struct CardFile {
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        std::vector<ABRecordRef> records;
    };

    ABAddressBook();
    ~ABAddressBook();
    // Reads what changed since the last reading.
    void update();
    CardFile readFile(const QString& path, const QString& name) const;
    void watch();

    QString m_folder;
    bool m_stale = true;
    std::map<QString, CardFile> m_files; // by file name
    std::vector<ABRecordRef> m_records;
    QHash<QString, ABRecordRef> m_byId;
    QHash<const ABRecord*, QString> m_paths;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

} // namespace AddressBookPlugIn
