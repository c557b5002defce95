/*
 * Keeps one copy of each short name. text() looks the name up under the mutex and, if it is new,
 * copies its characters into a chunk and returns a text that points at them. The lookup key views
 * the same characters, which stay in place when the list of chunks grows.
 */
#include "platform/core/NameTable.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Capped at the chunk size, so that an accepted name fits a fresh chunk.
NameTable::NameTable(qsizetype maxCharacters, qsizetype maxNames, qsizetype maxLength)
    : m_maxCharacters(maxCharacters)
    , m_maxNames(maxNames)
    , m_maxLength(std::min(maxLength, chunkSize))
{
}

NameTable& NameTable::shared()
{
    // Never released: its texts may be held by objects that go after any
    // static one.
    static NameTable* const table = new NameTable(512 * 1024, 16384);
    return *table;
}

QString NameTable::text(QStringView name)
{
    const qsizetype size = name.size();
    if (size == 0 || size > m_maxLength)
        return QString();
    const std::lock_guard lock(m_mutex);
    // Looked up before the bounds are checked, so a full table still answers for names it has.
    if (const auto known = m_names.constFind(name); known != m_names.constEnd())
        return *known;
    if (m_names.size() >= m_maxNames || m_characters + size > m_maxCharacters)
        return QString();
    if (size > m_left) {
        m_chunks.push_back(std::make_unique<char16_t[]>(size_t(chunkSize)));
        m_free = m_chunks.back().get();
        m_left = chunkSize;
    }
    std::memcpy(m_free, name.utf16(), size_t(size) * sizeof(char16_t));
    const QString text = QString::fromRawData(reinterpret_cast<const QChar*>(m_free), size);
    // The key must view the table's copy, as the caller's characters may be gone later.
    m_names.insert(QStringView(m_free, size), text);
    m_free += size;
    m_left -= size;
    m_characters += size;
    return text;
}

qsizetype NameTable::count() const
{
    const std::lock_guard lock(m_mutex);
    return m_names.size();
}

} // namespace platform
