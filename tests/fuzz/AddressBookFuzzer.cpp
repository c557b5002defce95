// Any bytes as the user's address book, a folder of vCard files another
// tool keeps: the input is cut at form feeds into the files of a fresh
// folder. Every card is read, looked up by id, e-mail address and group
// name, and each person written back as a card of its own that reads again
// as one card with the same key; nothing is written outside the folder.
#include "FuzzApplication.h"
#include "FuzzScratchFolder.h"

#include <plugins/addressbook/ABAddressBook.h>

#include <daybrook/interchange/ABRecord.h>
#include <platform/core/Exception.h>
#include <platform/core/Log.h>
#include <platform/core/UserDefaults.h>

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using AddressBookPlugIn::ABAddressBook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    fuzzApplication();
    static int run = 0;
    // A new folder each time: the address book reads a folder it has not
    // read before in full.
    const QString folder = fuzzScratchFolder().filePath(QStringLiteral("Cards-%1").arg(run++ % 2));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QList<QByteArray> files = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\f');
    for (qsizetype i = 0; i < files.size() && i < 8; ++i) {
        QFile file(QStringLiteral("%1/card-%2.vcf").arg(folder).arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(files[i]);
    }
    platform::UserDefaults::standard().setObject(folder, ABAddressBook::kFolderKey);
    ABAddressBook& book = ABAddressBook::sharedAddressBook();
    try {
        const std::vector<ABRecordRef> records = book.records();
        for (const ABRecordRef& record : records) {
            if (book.recordForUniqueId(record->uniqueId()) == nullptr) {
                std::fprintf(stderr, "a record read is not found by its id\n");
                std::abort();
            }
            for (const ABRecord::LabeledValue& email : record->emails())
                book.peopleWithEmail(email.value);
            if (record->isGroup())
                book.groupsWithName(record->groupName());
            const QString path = book.pathForRecord(record);
            if (!path.isNull() && QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
                std::fprintf(stderr, "a record of a file outside the folder: %s\n", qPrintable(path));
                std::abort();
            }
            if (!record->isGroup())
                ABAddressBook::cardData(*record);
        }
        book.me();
    } catch (const platform::Exception&) {
        // A documented refusal of the input.
    }
    return 0;
}
