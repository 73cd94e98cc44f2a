/*
 * Converts between a single-byte code page and UTF-16 code units. Bytes below 0x80 and from 0xA0
 * to 0xFF stand for the code unit of the same value; bytes 0x80 to 0x9F go through the 32-entry
 * kHigh table. Encoding searches that table, and the text encoder writes '?' for any unit it
 * cannot map.
 */
#include "core/code_page.h"

#include <array>
#include <cstddef>

namespace {

// 0x80 to 0x9F differ from Latin-1; the five holes are mapped to the C1
// controls of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char16_t DecodeCodePage(unsigned char Byte) {
  // The byte minus 0x80 indexes the table: byte 0x85 reads kHigh[5].
  if (Byte >= 0x80 && Byte <= 0x9F) return kHigh[Byte - 0x80];
  return Byte;
}

std::optional<char> EncodeCodePage(char16_t Unit) {
  if (Unit < 0x80 || (Unit >= 0xA0 && Unit <= 0xFF)) return static_cast<char>(Unit);
  // A linear search of the 32 entries finds the unit's position i, which becomes byte 0x80 + i.
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == Unit) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

std::u16string DecodeCodePageText(std::string_view Bytes) {
  std::u16string text;
  text.reserve(Bytes.size());
  for (const char byte : Bytes) text += DecodeCodePage(static_cast<unsigned char>(byte));
  return text;
}

std::string EncodeCodePageText(std::u16string_view Text) {
  std::string bytes;
  bytes.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // A surrogate pair advances to its low half, which the table never holds, so the pair gives a
    // single '?'.
    if (IsHighSurrogate(Text[i]) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1])) ++i;
    bytes += EncodeCodePage(Text[i]).value_or('?');
  }
  return bytes;
}
