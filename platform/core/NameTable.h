#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The names a process meets over and over (the tag and attribute names of
// its documents), each kept once as a text over characters of the table's
// own. Such a text has no reference count: copying and dropping it costs
// nothing, and the same name is always the same characters. The table only
// grows, up to its bounds, so that no input can make it grow without end:
// an empty name, one longer than the longest kept, and any new name once the
// table is full get a null text, and the caller makes a text of its own.
// Any thread may ask. A table's texts must not outlive it; the shared table
// lives as long as the process.
class NameTable {
public:
    NameTable(qsizetype maxCharacters, qsizetype maxNames, qsizetype maxLength = 64);
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // The process's table: 1 MB of characters, 16,384 names of up to 64 characters.
    static NameTable& shared();

    // The table's text with the characters of name, made on first asking;
    // a null text when the name is not kept (see above).
    QString text(QStringView name);
    qsizetype count() const;

private:
    // Characters are handed out from chunks that are never moved or freed
    // while the table lives.
    static constexpr qsizetype chunkSize = 4096;

    const qsizetype m_maxCharacters;
    const qsizetype m_maxNames;
    const qsizetype m_maxLength;
    mutable std::mutex m_mutex;
    QHash<QStringView, QString> m_names; // keys over the texts' own characters
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    char16_t* m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_characters = 0;
};

} // namespace platform
