#include "platform/core/TextStore.h"

#include <cstring>

namespace platform {

TextStore::TextStore(qsizetype blockSize)
    : m_blockSize(blockSize)
    , m_longestInBlock(blockSize / 8)
{
}

QString TextStore::copiedAsRecent(QStringView part, Recent& recent)
{
    QString value = copied(part);
    if (isBlockSize(part.size()))
        recent = {m_free - part.size(), part.size(), m_block.data_ptr().d_ptr()}; // the characters just written
    return value;
}

QString TextStore::copied(QStringView part)
{
    const qsizetype size = part.size();
    if (!isBlockSize(size))
        return part.toString();
    if (size > m_left) {
        if (!m_block.isNull())
            m_filled.push_back(std::move(m_block));
        // The block's characters are written through m_free from here on:
        // data() is asked while nothing else shares the block.
        m_block = QString(m_blockSize, Qt::Uninitialized);
        m_free = reinterpret_cast<char16_t*>(m_block.data());
        m_left = m_blockSize;
    }
    std::memcpy(m_free, part.utf16(), size_t(size) * sizeof(char16_t));
    QString value = inBlock(m_block.data_ptr().d_ptr(), m_free, size);
    m_free += size;
    m_left -= size;
    return value;
}

} // namespace platform
