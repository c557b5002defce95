#include "platform/core/PackedBytes.h"

#include "platform/core/Log.h"

#include <QThreadPool>

#include <zstd.h>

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
// changed on disk or is written (zstd's fastest full level packs a
// calendar's text about nine to one at several hundred MB a second).
constexpr int kLevel = 1;

QByteArray compressed(const QByteArray& plain)
{
    QByteArray packed(qsizetype(ZSTD_compressBound(size_t(plain.size()))), Qt::Uninitialized);
    const size_t length = ZSTD_compress(packed.data(), size_t(packed.size()), plain.constData(), size_t(plain.size()), kLevel);
    if (ZSTD_isError(length))
        return QByteArray();
    packed.truncate(qsizetype(length));
    // The buffer was as large as the bytes given.
    packed.squeeze();
    return packed;
}

// The frame records the size of what it holds.
QByteArray uncompressed(const QByteArray& packed)
{
    const unsigned long long frameSize = ZSTD_getFrameContentSize(packed.constData(), size_t(packed.size()));
    if (frameSize == ZSTD_CONTENTSIZE_ERROR || frameSize == ZSTD_CONTENTSIZE_UNKNOWN || frameSize > (1ULL << 40)) {
        log(QStringLiteral("PackedBytes: %1 compressed bytes tell no size").arg(packed.size()));
        return QByteArray();
    }
    const auto size = qsizetype(frameSize);
    QByteArray plain(size, Qt::Uninitialized);
    const size_t length = ZSTD_decompress(plain.data(), size_t(size), packed.constData(), size_t(packed.size()));
    if (ZSTD_isError(length) || qsizetype(length) != size) {
        log(QStringLiteral("PackedBytes: %1 compressed bytes do not give back %2 bytes").arg(packed.size()).arg(size));
        return QByteArray();
    }
    return plain;
}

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
        const QByteArray packed = compressed(plain);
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
    return uncompressed(packed);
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
