// A message from another copy of the program on the local network, as the
// change notices are read: a property-list dictionary whose publishing URL,
// public name and user are texts is a notice, anything else is refused with a
// reason. An accepted notice's publishing URL becomes a document location as
// a refetch makes it.
#include <daybrook/interchange/sharing/DyNetManager.h>

#include <DyDOMModel/DyDocumentLocation.h>
#include <platform/core/Log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString reason;
    const std::optional<QVariantMap> notice = Sharing::DyNetManager::noticeOfMessage(bytes, &reason);
    if (!notice) {
        if (reason.isEmpty()) {
            std::fprintf(stderr, "a message refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    for (const char* key : {"publishingURL", "publicName", "User"}) {
        if (notice->value(QString::fromLatin1(key)).typeId() != QMetaType::QString) {
            std::fprintf(stderr, "a notice whose \"%s\" is no text\n", key);
            std::abort();
        }
    }
    DyDocumentLocation::withURL(DyDocumentLocation::checkedURLWithString(notice->value(QStringLiteral("publishingURL")).toString()));
    return 0;
}
