// XML property lists from outside: a peer's sharing notice, a notice's user
// information on the session bus, settings and strings files a user may edit.
// A document either reads whole or gives nothing and a reason; what reads is
// a value that can be written, and once written it reads back to a value
// that is written the same way again.
#include <platform/core/PropertyList.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QVariant value = PropertyList::propertyListFromData(bytes, &error);
    if (!value.isValid()) {
        if (error.isEmpty()) {
            std::fprintf(stderr, "nothing read and no reason given\n");
            std::abort();
        }
        return 0;
    }
    const QByteArray written = PropertyList::dataFromPropertyList(value, &error);
    const QByteArray again = PropertyList::dataFromPropertyList(PropertyList::propertyListFromData(written), &error);
    if (written.isNull() || written != again) {
        std::fprintf(stderr, "read:\n%s\nwritten:\n%s\nwritten again:\n%s\nreason: %s\n", bytes.constData(),
                     written.constData(), again.constData(), qPrintable(error));
        std::abort();
    }
    return 0;
}
