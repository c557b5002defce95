#include "platform/core/TextStore.h"

#include <cstring>

namespace platform {

TextStore::TextStore(qsizetype blockSize)
    : m_blockSize(blockSize)
{
}

QString TextStore::text(QStringView part)
{
    const qsizetype size = part.size();
    if (size == 0 || size > recentLength)
        return copied(part);
    QString& recent = m_recent[quickHash(part) & (m_recent.size() - 1)];
    if (recent.size() == size && sameCharacters(QStringView(recent).utf16(), part.utf16(), size))
        return recent;
    recent = copied(part);
    return recent;
}

QString TextStore::copied(QStringView part)
{
    const qsizetype size = part.size();
    if (size == 0 || size > m_blockSize / 8)
        return part.toString();
    if (size > m_left) {
        // The block's characters are written through m_free from here on:
        // data() is asked while nothing else shares the block.
        m_block = QString(m_blockSize, Qt::Uninitialized);
        m_free = reinterpret_cast<char16_t*>(m_block.data());
        m_left = m_blockSize;
    }
    std::memcpy(m_free, part.utf16(), size_t(size) * sizeof(char16_t));
    QTypedArrayData<char16_t>* storage = m_block.data_ptr().d_ptr();
    storage->ref();
    QString value(QString::DataPointer(storage, m_free, size));
    m_free += size;
    m_left -= size;
    return value;
}

} // namespace platform
