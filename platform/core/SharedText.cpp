/*
 * Builds a QString over characters another QString already owns, by taking one more reference on
 * its storage.
 */
#include "platform/core/SharedText.h"

namespace platform {

QString sharedPart(const QString& whole, QStringView part)
{
    const QString::DataPointer& all = whole.data_ptr();
    QTypedArrayData<char16_t>* storage = const_cast<QString::DataPointer&>(all).d_ptr();
    const char16_t* first = all.data();
    const char16_t* piece = part.utf16();
    if (!storage || part.isEmpty() || piece < first || piece + part.size() > first + all.size)
        return part.toString();
    if (piece == first && part.size() == all.size)
        return whole;
    // The data pointer made below adopts a reference without adding one, and its destructor gives
    // it back.
    storage->ref();
    return QString(QString::DataPointer(storage, const_cast<char16_t*>(piece), part.size()));
}

} // namespace platform
