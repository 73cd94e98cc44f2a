// The program's strings are single bytes of the Western European code page
// (Windows-1252); both front ends show them through UTF-16. One table serves
// both, so a byte reads as the same character on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The character a code page byte stands for. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the C1 controls of
// the same number, as Windows reads them.
//
//   0x41 -> U+0041    0xE9 -> U+00E9 (é)    0x80 -> U+20AC (€)
char16_t DecodeCodePage(unsigned char Byte);

// The code page byte for a UTF-16 code unit, or nothing when the code page
// lacks the character (a surrogate is never in it).
//
//   U+00B2 -> 0xB2 (²)    U+2019 -> 0x92    U+0416 -> nothing
std::optional<char> EncodeCodePage(char16_t Unit);

// The halves of a UTF-16 surrogate pair: one character beyond the Basic
// Multilingual Plane, which no code page byte stands for.
constexpr bool IsHighSurrogate(char16_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

// A whole text of code page bytes as UTF-16, byte by byte.
//
//   "r\xE9els" -> u"réels"
std::u16string DecodeCodePageText(std::string_view Bytes);

// A UTF-16 text as code page bytes. A character the code page lacks becomes
// '?', as a field of the code page would hold it; a surrogate pair (one
// character beyond the Basic Multilingual Plane) is one '?', and so is a lone
// surrogate.
//
//   u"x²" -> "x\xB2"    u"\u0430" (Cyrillic a) -> "?"    u"\U0001F600" -> "?"
std::string EncodeCodePageText(std::u16string_view Text);
