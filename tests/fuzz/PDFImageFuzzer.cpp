// A print template as it is read: whatever the bytes, reading gives no
// image or one whose page has a size, and drawing it gives a picture of the
// pixels asked for or none, in bounded time and without an exception.
#include <platform/core/Log.h>
#include <platform/pdf/PDFImage.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto image = platform::PDFImage::imageWithData(bytes);
    if (!image)
        return 0;
    if (!(image->size().width > 0 && image->size().height > 0)) {
        std::fprintf(stderr, "an image without a size\n");
        std::abort();
    }
    const QImage page = image->renderedImage(40, 30);
    if (!page.isNull() && page.size() != QSize(40, 30)) {
        std::fprintf(stderr, "a page of other pixels than asked for\n");
        std::abort();
    }
    return 0;
}
