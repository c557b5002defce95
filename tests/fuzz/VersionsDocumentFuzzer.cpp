// The versions document of the update check, as it is read: whatever the
// bytes, the reading ends with an offer of this product that a running
// version 2.0.8, build 5, may take (a download address, and a version at
// least as high or a higher build), or with none.
#include <daybrook/interchange/DyVersionsDocument.h>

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
    const DyVersionsDocument::Reading reading = DyVersionsDocument::read(bytes, 2008, QStringLiteral("5"), QStringLiteral("de"));
    const QVariantMap& offer = reading.offer;
    if (offer.isEmpty())
        return 0;
    if (!reading.error.isEmpty() || !reading.hasReleases) {
        std::fprintf(stderr, "an offer from a refused document or one without releases\n");
        std::abort();
    }
    if (offer.value(QStringLiteral("DownloadURL")).toString().isNull()) {
        std::fprintf(stderr, "an offer without a download address\n");
        std::abort();
    }
    if (offer.value(QStringLiteral("Version")).toInt() < 2008 &&
        DyVersionsDocument::buildNumber(offer.value(QStringLiteral("Build")).toString()) <= 5) {
        std::fprintf(stderr, "an offer older than the running version\n");
        std::abort();
    }
    return 0;
}
