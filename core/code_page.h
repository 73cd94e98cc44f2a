// The program's strings are single bytes of the Western European code page
// (Windows-1252); both front ends show them through UTF-16. One table serves
// both, so a byte reads as the same character on every platform.
#pragma once

#include <optional>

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
