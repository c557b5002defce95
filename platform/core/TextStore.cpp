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

QString TextStore::copiedElsewhere(QStringView part)
{
    const qsizetype size = part.size();
    if (!isBlockSize(size))
        return part.toString();
    if (!m_block.isNull())
        m_filled.push_back(std::move(m_block));
    // The block's characters are written through m_free from here on:
    // data() is asked while nothing else shares the block.
    m_block = QString(m_blockSize, Qt::Uninitialized);
    m_free = reinterpret_cast<char16_t*>(m_block.data());
    m_left = m_blockSize;
    m_prepaid.push_back({m_block.data_ptr().d_ptr(), 0});
    return copied(part);
}

} // namespace platform
