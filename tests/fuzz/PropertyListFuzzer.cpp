// XML property lists from outside: a peer's sharing notice, a notice's user
// information on the session bus, settings and strings files a user may edit.
// A document either reads whole or gives nothing and a reason; what reads is
// a value that can be written, unless it holds a text XML cannot carry, and
// once written it reads back to a value that is written the same way again.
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
    QString writeError;
    const QByteArray written = PropertyList::dataFromPropertyList(value, &writeError);
    // A text XML cannot carry (a lone surrogate a UTF-7 document decodes to)
    // reads, and the writer refuses it with that reason; the settings leave
    // such values out when they read them.
    if (written.isNull() && writeError.contains(QLatin1String("which XML cannot carry")))
        return 0;
    const QByteArray again = PropertyList::dataFromPropertyList(PropertyList::propertyListFromData(written, &error), &error);
    if (written.isNull() || written != again) {
        std::fprintf(stderr, "read:\n%s\nwritten:\n%s\nwritten again:\n%s\nwriting: %s\nreading back: %s\n",
                     bytes.constData(), written.constData(), again.constData(), qPrintable(writeError), qPrintable(error));
        std::abort();
    }
    return 0;
}
