// The text conversions between the program's Windows-1252 strings and the
// toolkits' UTF-16. (The table itself is checked against the system's own
// conversion in the Windows suite.)
#include "core/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePageText, DecodesEveryByteAsItsCharacter) {
  EXPECT_EQ(DecodeCodePageText("r\xE9" "els x\xB2"), u"réels x²");
  EXPECT_EQ(DecodeCodePageText("\x80\x92\x81"), u"\u20AC\u2019\u0081");
  EXPECT_EQ(DecodeCodePageText(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
  EXPECT_EQ(DecodeCodePageText(""), u"");
}

TEST(CodePageText, EncodesWhatTheCodePageHolds) {
  EXPECT_EQ(EncodeCodePageText(u"Où a , b"), "O\xF9 a , b");
  EXPECT_EQ(EncodeCodePageText(u"\u20AC\u2019"), "\x80\x92");
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(EncodeCodePageText(DecodeCodePageText(all)), all);
}

TEST(CodePageText, WhatTheCodePageLacksIsOneQuestionMarkEach) {
  const struct {
    const char* name;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      // Its low byte is the digit zero: a conversion that cut the unit to its
      // low byte would hand the core a number.
      {"CyrillicA", u"\u0430", "?"},
      {"CyrillicAAmongDigits", u"1\u04302", "1?2"},
      {"MinusSign", u"\u22125", "?5"},
      {"FullwidthFive", u"\uFF15", "?"},
      {"SurrogatePairIsOneCharacter", u"1\U0001F6002", "1?2"},
      {"LoneHighSurrogate", std::u16string(1, char16_t(0xD83D)) + u"7", "?7"},
      {"LoneLowSurrogate", u"7" + std::u16string(1, char16_t(0xDE00)), "7?"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeCodePageText(c.text), c.bytes) << c.name;
}

}  // namespace
