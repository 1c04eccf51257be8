#include "platform/video/argb_rows.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORVANT_SHUFFLES 1
#endif

namespace platform {

void AnyColourRows(const ArgbRows& rows, const ArgbPalette& palette) {
  for (std::size_t y = 0; y * rows.width < rows.pixels.size(); ++y) {
    const std::uint8_t* from = rows.pixels.data() + y * rows.width;
    std::uint32_t* to = rows.out + y * rows.pitch;
    for (std::size_t x = 0; x < rows.width; ++x) to[x] = palette[from[x]];
  }
}

// Four pixels at a time, as two indexes into a table of pixel pairs.
void SixteenColourRowsByPairs(const ArgbRows& rows, const ArgbPalette& palette) {
  static_assert(std::endian::native == std::endian::little, "pairs store the left pixel low");
  std::array<std::uint64_t, 256> pairs{};
  for (int pair = 0; pair < 256; ++pair) {
    pairs[pair] = palette[pair & 15] | std::uint64_t{palette[pair >> 4]} << 32;
  }
  for (std::size_t y = 0; y * rows.width < rows.pixels.size(); ++y) {
    const std::uint8_t* from = rows.pixels.data() + y * rows.width;
    std::uint32_t* to = rows.out + y * rows.pitch;
    std::size_t x = 0;
    for (; x + 4 <= rows.width; x += 4) {
      std::uint32_t four = 0;
      std::memcpy(&four, from + x, sizeof four);
      const std::uint64_t pair[2] = {pairs[(four & 0x0F) | ((four >> 4) & 0xF0)],
                                     pairs[((four >> 16) & 0x0F) | ((four >> 20) & 0xF0)]};
      std::memcpy(to + x, pair, sizeof pair);
    }
    for (; x < rows.width; ++x) to[x] = palette[from[x] & 15];
  }
}

#ifdef KORVANT_SHUFFLES

bool HasPermutes() {
  static const bool has =
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return has;
}

// Bytes of `from` picked by `at`; in the masked form, as the plain one leaves its unused
// operand undefined, which the compiler warns of.
namespace {
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) __m512i Permute(__m512i at, __m512i from) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, at, from);
}
}  // namespace

// Sixteen pixels at a time: the 16 colours' 64 bytes are one table, and a pixel whose
// number is n takes its four bytes from 4 n to 4 n + 3 of it.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void SixteenColourRowsByPermutes(
    const ArgbRows& rows, const ArgbPalette& palette) {
  if (!HasPermutes()) return SixteenColourRowsByShuffles(rows, palette);
  const __m512i table = _mm512_loadu_si512(palette.data());
  alignas(64) std::uint8_t spread[64];
  for (int i = 0; i < 64; ++i) spread[i] = static_cast<std::uint8_t>(i / 4);
  const __m512i fourEach = _mm512_load_si512(spread);
  const __m512i lowBits = _mm512_set1_epi8(0x0F), byteOfPixel = _mm512_set1_epi32(0x03020100);
  for (std::size_t y = 0; y * rows.width < rows.pixels.size(); ++y) {
    const std::uint8_t* from = rows.pixels.data() + y * rows.width;
    std::uint32_t* to = rows.out + y * rows.pitch;
    std::size_t x = 0;
    for (; x + 16 <= rows.width; x += 16) {
      const __m512i sixteen =
          _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
      const __m512i n = _mm512_and_si512(Permute(fourEach, sixteen), lowBits);
      // n < 16 in every byte, so the 16-bit shift carries nothing into the next byte.
      const __m512i at = _mm512_or_si512(_mm512_slli_epi16(n, 2), byteOfPixel);
      _mm512_storeu_si512(to + x, Permute(at, table));
    }
    for (; x < rows.width; ++x) to[x] = palette[from[x] & 15];
  }
}

bool HasShuffles() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Sixteen pixels at a time: the blue, green and red bytes of the 16 colours are three
// shuffle tables that the pixels' numbers pick from; interleaving the three with the
// alpha bytes gives the pixels in memory order.
__attribute__((target("ssse3"))) void SixteenColourRowsByShuffles(const ArgbRows& rows,
                                                                  const ArgbPalette& palette) {
  if (!HasShuffles()) return SixteenColourRowsByPairs(rows, palette);
  alignas(16) std::uint8_t channel[3][16];
  for (int c = 0; c < 3; ++c) {
    for (int n = 0; n < 16; ++n) channel[c][n] = static_cast<std::uint8_t>(palette[n] >> (8 * c));
  }
  const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[0]));
  const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[1]));
  const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[2]));
  const __m128i lowBits = _mm_set1_epi8(0x0F), alpha = _mm_set1_epi8(-1);
  for (std::size_t y = 0; y * rows.width < rows.pixels.size(); ++y) {
    const std::uint8_t* from = rows.pixels.data() + y * rows.width;
    std::uint32_t* to = rows.out + y * rows.pitch;
    std::size_t x = 0;
    for (; x + 16 <= rows.width; x += 16) {
      const __m128i n =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), lowBits);
      const __m128i b = _mm_shuffle_epi8(blue, n), g = _mm_shuffle_epi8(green, n);
      const __m128i r = _mm_shuffle_epi8(red, n);
      const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
      const __m128i raLow = _mm_unpacklo_epi8(r, alpha), raHigh = _mm_unpackhi_epi8(r, alpha);
      auto* out = reinterpret_cast<__m128i*>(to + x);
      _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLow, raLow));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLow, raLow));
      _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
      _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
    }
    for (; x < rows.width; ++x) to[x] = palette[from[x] & 15];
  }
}

#else

bool HasPermutes() {
  return false;
}

bool HasShuffles() {
  return false;
}

void SixteenColourRowsByPermutes(const ArgbRows& rows, const ArgbPalette& palette) {
  SixteenColourRowsByPairs(rows, palette);
}

void SixteenColourRowsByShuffles(const ArgbRows& rows, const ArgbPalette& palette) {
  SixteenColourRowsByPairs(rows, palette);
}

#endif

void SixteenColourRows(const ArgbRows& rows, const ArgbPalette& palette) {
  SixteenColourRowsByPermutes(rows, palette);
}

}  // namespace platform
