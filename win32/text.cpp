/*
 * Adapts the core's Windows-1252 conversions to wchar_t strings, passing each UTF-16 unit through
 * unchanged.
 */
#include "text.h"

std::wstring Widen(const std::string& Text) {
  const std::u16string wide = DecodeCodePageText(Text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(const std::wstring& Text) {
  return EncodeCodePageText(
      std::u16string_view(reinterpret_cast<const char16_t*>(Text.data()), Text.size()));
}
