#include "platform/core/PackedBytes.h"

#include "platform/core/Log.h"

#include <QThreadPool>

namespace platform {

namespace {

// One thread: the compressions run one after the other, beside the main
// thread's work, and at most one large copy is in the making at a time.
QThreadPool& packingPool()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool; // kept until the process ends
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

// Fast rather than small: the bytes are read again only when the file
// changed on disk or is written.
constexpr int kLevel = 1;

} // namespace

PackedBytes::PackedBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    m_state = std::make_shared<State>();
    m_state->plain = bytes;
    if (bytes.size() < kPackedFrom)
        return;
    const std::weak_ptr<State> weak = m_state;
    packingPool().start([weak] {
        QByteArray plain;
        if (const auto state = weak.lock()) {
            const std::lock_guard lock(state->mutex);
            plain = state->plain;
        }
        if (plain.isEmpty())
            return;
        QByteArray packed = qCompress(plain, kLevel);
        // The compressor's buffer is as large as the bytes it was given.
        packed.squeeze();
        if (packed.isEmpty()) {
            log(QStringLiteral("PackedBytes: %1 bytes could not be compressed; kept as they are").arg(plain.size()));
            return;
        }
        if (const auto state = weak.lock()) {
            const std::lock_guard lock(state->mutex);
            state->packed = packed;
            state->plain = QByteArray();
        }
    });
}

QByteArray PackedBytes::bytes() const
{
    if (!m_state)
        return QByteArray();
    QByteArray packed;
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->packed.isEmpty())
            return m_state->plain;
        packed = m_state->packed;
    }
    return qUncompress(packed);
}

bool PackedBytes::isPacked() const
{
    if (!m_state)
        return false;
    const std::lock_guard lock(m_state->mutex);
    return !m_state->packed.isEmpty();
}

void PackedBytes::waitForPacking() { packingPool().waitForDone(); }

} // namespace platform
