// The program's Windows-1252 table (core/code_page.h) against the system's own
// conversion of code page 1252, which was written apart from it: every byte one
// way, every UTF-16 code unit the other. The monkeys' model converts with the
// program's table, so it cannot find a wrong entry; this can.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "core/code_page.h"

namespace {

constexpr UINT kWindows1252 = 1252;

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

TEST(Windows1252Table, EveryByteReadsAsTheSystemReadsIt) {
  int differences = 0;
  for (unsigned byte = 0; byte <= 0xFF; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t out[2] = {};
    // No MB_ERR_INVALID_CHARS: the system's reading of the five bytes the
    // code page leaves undefined is part of what is compared.
    ASSERT_EQ(MultiByteToWideChar(kWindows1252, 0, &in, 1, out, 2), 1) << "byte " << Hex(byte);
    const char16_t ours = DecodeCodePage(static_cast<unsigned char>(byte));
    if (static_cast<char16_t>(out[0]) != ours) {
      ++differences;
      ADD_FAILURE() << "byte " << Hex(byte) << ": the system reads U+" << Hex(out[0]) << ", the table U+"
                    << Hex(ours);
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Windows1252Table, EveryCodeUnitWritesAsTheSystemWritesIt) {
  int differences = 0, mapped = 0;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    const wchar_t in = static_cast<wchar_t>(unit);
    char out[4] = {};
    BOOL defaulted = FALSE;
    // No best fit: the system would otherwise write "A" for U+0100 ("A" with
    // a macron), a character the code page does not have.
    const int written = WideCharToMultiByte(kWindows1252, WC_NO_BEST_FIT_CHARS, &in, 1, out,
                                            sizeof out, nullptr, &defaulted);
    ASSERT_EQ(written, 1) << "U+" << Hex(unit);
    const std::optional<char> system =
        defaulted ? std::nullopt : std::optional<char>(out[0]);
    const std::optional<char> ours = EncodeCodePage(static_cast<char16_t>(unit));
    if (ours) ++mapped;
    if (system != ours) {
      ++differences;
      if (differences <= 20) {
        ADD_FAILURE() << "U+" << Hex(unit) << ": the system writes "
                      << (system ? Hex(static_cast<unsigned char>(*system)) : std::string("nothing"))
                      << ", the table " << (ours ? Hex(static_cast<unsigned char>(*ours)) : std::string("nothing"));
      }
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(mapped, 256) << "one code unit for each byte";
}

}  // namespace
