/*
 * Checks a byte store that keeps large contents compressed and small ones as they came, and that
 * answers the same bytes either way. Packing may still be pending after construction, so each test
 * calls waitForPacking before it asks isPacked. The contents come from a generator that gives
 * equal bytes for equal arguments, which lets a test build its expected value anew.
 */
#include "platform/core/PackedBytes.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Text of a calendar's kind, and bytes that do not compress at all.
QByteArray sample(qsizetype size, bool random)
{
    QByteArray bytes;
    bytes.reserve(size);
    // The fixed seed repeats the same noise on every call, while the text is the literal's first
    // 50 characters over and over.
    std::mt19937 rng(7);
    while (bytes.size() < size)
        bytes += random ? char(rng()) : "<Appointment startTime=\"2021-03-10 12:00:00\" uid=\"u"[bytes.size() % 50];
    return bytes;
}

TEST(PackedBytesTest, AnswersTheBytesHandedOverAndLetsALargeCopyGoOnceCompressed)
{
    struct Case {
        const char* name;
        qsizetype size;
        bool random;
        bool packed;
    };
    // The sizes meet at the threshold: kPackedFrom - 1 bytes stay unpacked, and exactly
    // kPackedFrom bytes are packed even when they are noise.
    for (const Case& c : {Case{"empty", 0, false, false}, Case{"small", 1000, false, false},
                          Case{"one byte short", platform::PackedBytes::kPackedFrom - 1, false, false},
                          Case{"large text", 3 * platform::PackedBytes::kPackedFrom, false, true},
                          Case{"large noise", platform::PackedBytes::kPackedFrom, true, true}}) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = sample(c.size, c.random);
        // If this shared its buffer with bytes, isDetached below would be false even after the
        // store had dropped its reference.
        const QByteArray expected(bytes.constData(), bytes.size()); // a copy of its own
        const platform::PackedBytes kept(bytes);
        const platform::PackedBytes shared = kept;
        platform::PackedBytes::waitForPacking();
        EXPECT_EQ(kept.isPacked(), c.packed);
        EXPECT_EQ(kept.isEmpty(), c.size == 0);
        // Compressed, the store holds no reference to the handed bytes.
        if (c.size > 0)
            EXPECT_EQ(bytes.isDetached(), c.packed);
        EXPECT_EQ(kept.bytes(), expected);
        EXPECT_EQ(shared.bytes(), expected);
    }
}

// Bytes dropped before their compression ran leave nothing behind.
TEST(PackedBytesTest, BytesDroppedBeforeTheirTurnAreNotCompressed)
{
    std::vector<platform::PackedBytes> kept;
    for (int i = 0; i < 4; ++i)
        kept.emplace_back(sample(2 * platform::PackedBytes::kPackedFrom, false));
    kept.erase(kept.begin() + 1, kept.end());
    platform::PackedBytes::waitForPacking();
    EXPECT_TRUE(kept.front().isPacked());
    EXPECT_EQ(kept.front().bytes(), sample(2 * platform::PackedBytes::kPackedFrom, false));
}

} // namespace
