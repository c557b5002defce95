#include "DyXMLParser/UTF8Decoding.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define DY_UTF8_AVX2 1
#include <immintrin.h>
#endif
#include <bit>

namespace UTF8Decoding {

namespace {
// Documents are mostly ASCII: a block of bytes is tested, and widened to
// UTF-16, at once; the ASCII bytes at its start are kept.
struct ASCIIBlock {
    static constexpr int bytes = 32;
    // A bit a byte, set where the byte is not ASCII.
    static unsigned highBits(const uchar* p)
    {
#if defined(__SSE2__)
        const auto mask = [](const uchar* at) {
            return unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
        };
        return mask(p) | mask(p + 16) << 16;
#else
        unsigned high = 0;
        for (int i = 0; i < bytes; ++i)
            high |= unsigned(p[i] >> 7) << i;
        return high;
#endif
    }
    static void widen(const uchar* p, char16_t* out)
    {
#if defined(__SSE2__)
        for (int half = 0; half < bytes; half += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + half));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + half), _mm_unpacklo_epi8(sixteen, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + half + 8), _mm_unpackhi_epi8(sixteen, _mm_setzero_si128()));
        }
#else
        for (int i = 0; i < bytes; ++i)
            out[i] = p[i];
#endif
    }
};

// The ASCII bytes from p on, a block at a time while a whole block is left;
// answers the count of those at the start. With widen, each block is also
// written to out (which has room for a unit a byte) whole.
template <bool Widen> qsizetype asciiRunInBlocks(const uchar* p, const uchar* end, char16_t* out)
{
    const uchar* const start = p;
    while (end - p >= ASCIIBlock::bytes) {
        const unsigned high = ASCIIBlock::highBits(p);
        if constexpr (Widen)
            ASCIIBlock::widen(p, out + (p - start));
        if (high)
            return p - start + std::countr_zero(high);
        p += ASCIIBlock::bytes;
    }
    return p - start;
}

#if defined(DY_UTF8_AVX2)
// Sixteen ASCII bytes widened to UTF-16 as they are read.
[[gnu::target("avx2"), gnu::always_inline]] inline void widenSixteenAVX2(const uchar* p, char16_t* out)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i_u*>(out), _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i_u*>(p))));
}

// asciiRunInBlocks with the wider registers of processors that have them: a
// block of thirty-two bytes is tested with one instruction. Whole runs of
// ASCII are passed over first, 128 bytes at a time when checking alone, and
// 64 tested before they are widened (each sixteen read and widened at once)
// when decoding.
template <bool Widen> [[gnu::target("avx2")]] qsizetype asciiRunAVX2(const uchar* p, const uchar* end, char16_t* out)
{
    const uchar* const start = p;
    if constexpr (!Widen) {
        for (; end - p >= 128; p += 128) {
            const __m256i_u* at = reinterpret_cast<const __m256i_u*>(p);
            const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                                _mm256_or_si256(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3)));
            if (_mm256_movemask_epi8(any))
                break;
        }
    } else {
        for (; end - p >= 64; p += 64) {
            const __m256i_u* at = reinterpret_cast<const __m256i_u*>(p);
            if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1))))
                break;
            char16_t* to = out + (p - start);
            widenSixteenAVX2(p, to);
            widenSixteenAVX2(p + 16, to + 16);
            widenSixteenAVX2(p + 32, to + 32);
            widenSixteenAVX2(p + 48, to + 48);
        }
    }
    for (; end - p >= 32; p += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(p));
        if constexpr (Widen) {
            __m256i* to = reinterpret_cast<__m256i*>(out + (p - start));
            _mm256_storeu_si256(to, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
            _mm256_storeu_si256(to + 1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
        }
        if (const unsigned high = unsigned(_mm256_movemask_epi8(bytes)))
            return p - start + std::countr_zero(high);
    }
    return p - start;
}
#endif

// The ASCII run reader for these vectors on this processor.
template <bool Widen> auto asciiRunReader([[maybe_unused]] Vectors vectors)
{
#if defined(DY_UTF8_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && vectors == Vectors::Widest)
        return &asciiRunAVX2<Widen>;
#endif
    return &asciiRunInBlocks<Widen>;
}

// The length of the well-formed sequence that the lead byte at p (not
// ASCII) starts, or 0 when there is none: an overlong form, a surrogate,
// a character past U+10FFFF or a sequence cut off.
[[gnu::always_inline]] inline int sequenceBytes(const uchar* p, const uchar* end)
{
    // Mostly an accented letter of two bytes, whose lead from 0xC2 on rules
    // out an overlong form.
    const uchar lead = *p;
    if (lead >= 0xC2 && lead < 0xE0)
        return end - p > 1 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
    // The lead byte tells how many continuation bytes follow.
    const int more = lead < 0xE0 ? 0 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : 0;
    if (more == 0 || end - p <= more)
        return 0;
    char32_t c = lead & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return more + 1;
}

// decodeWellFormed, and with Check each sequence checked as isWellFormed
// checks it before it is decoded (nothing at the first that is not).
template <bool Check> char16_t* decode(QByteArrayView data, char16_t* out, Vectors vectors)
{
    const uchar* p = reinterpret_cast<const uchar*>(data.data());
    const uchar* const end = p + data.size();
    const auto asciiRun = asciiRunReader<true>(vectors);
    while (true) {
        const qsizetype ascii = asciiRun(p, end, out);
        p += ascii;
        out += ascii;
        if (p == end)
            return out;
        const uchar lead = *p;
        if (lead < 0x80) {
            *out++ = lead;
            ++p;
            continue;
        }
        if constexpr (Check) {
            if (!sequenceBytes(p, end))
                return nullptr;
        }
        if (lead < 0xE0) {
            *out++ = char16_t((lead & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (lead < 0xF0) {
            *out++ = char16_t((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else {
            const char32_t c = char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
            *out++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            p += 4;
        }
    }
}

} // namespace

bool isWellFormed(QByteArrayView data, Vectors vectors)
{
    const uchar* p = reinterpret_cast<const uchar*>(data.data());
    const uchar* const end = p + data.size();
    const auto asciiRun = asciiRunReader<false>(vectors);
    while (true) {
        p += asciiRun(p, end, nullptr);
        if (p == end)
            return true;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int bytes = sequenceBytes(p, end);
        if (!bytes)
            return false;
        p += bytes;
    }
}

char16_t* decodeWellFormed(QByteArrayView data, char16_t* out, Vectors vectors) { return decode<false>(data, out, vectors); }

char16_t* decodeChecked(QByteArrayView data, char16_t* out, Vectors vectors) { return decode<true>(data, out, vectors); }

} // namespace UTF8Decoding
