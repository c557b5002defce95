#include "platform/core/TextStore.h"

#include <cstring>

namespace platform {

TextStore::TextStore(qsizetype blockSize)
    : m_blockSize(blockSize)
    , m_longestInBlock(blockSize / 8)
{
}

TextStore::~TextStore()
{
    // The blocks are still the store's: no count reaches zero here.
    for (const Prepaid& prepaid : m_prepaid)
        prepaid.block->ref_.fetchAndAddOrdered(-prepaid.left);
}

void TextStore::prepay(Prepaid& prepaid)
{
    prepaid.block->ref_.fetchAndAddRelaxed(prepaidBatch);
    prepaid.left = prepaidBatch;
}

QString TextStore::copiedAsRecent(QStringView part, Recent& recent)
{
    QString value = copied(part);
    if (isBlockSize(part.size()))
        recent = {m_free - part.size(), part.size(), std::uint32_t(m_prepaid.size() - 1)}; // the characters just written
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
        m_prepaid.push_back({m_block.data_ptr().d_ptr(), 0});
    }
    std::memcpy(m_free, part.utf16(), size_t(size) * sizeof(char16_t));
    QString value = inBlock(std::uint32_t(m_prepaid.size() - 1), m_free, size);
    m_free += size;
    m_left -= size;
    return value;
}

} // namespace platform
