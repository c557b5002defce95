#pragma once

#include <QByteArray>
#include <memory>
#include <mutex>

namespace platform {

// Bytes kept for rare reading, such as a file's contents as last read, held
// beside what was made of them: large ones (kPackedFrom bytes or more) are
// compressed on a worker thread once they are handed over, and their
// uncompressed copy goes then (unless someone else still holds it). Reading
// answers the same bytes either way. Any thread.
class PackedBytes {
public:
    static constexpr qsizetype kPackedFrom = qsizetype(1) << 20;

    PackedBytes() = default;
    // Starts the compression of large bytes.
    explicit PackedBytes(const QByteArray& bytes);

    QByteArray bytes() const;
    bool isEmpty() const { return !m_state; }
    // Whether the bytes are held compressed by now.
    bool isPacked() const;
    // Waits until every compression started so far has ended (tests).
    static void waitForPacking();

private:
    struct State {
        mutable std::mutex mutex;
        QByteArray plain;
        QByteArray packed;
    };
    std::shared_ptr<State> m_state;
};

} // namespace platform
