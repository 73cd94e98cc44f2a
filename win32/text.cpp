#include "text.h"

#include "core/code_page.h"

std::wstring Widen(const std::string& Text) {
  std::wstring wide;
  wide.reserve(Text.size());
  for (const char byte : Text) wide += static_cast<wchar_t>(DecodeCodePage(static_cast<unsigned char>(byte)));
  return wide;
}

std::string Narrow(const std::wstring& Text) {
  std::string bytes;
  bytes.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const wchar_t u = Text[i];
    if (IsHighSurrogate(u) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1])) ++i;
    bytes += EncodeCodePage(static_cast<char16_t>(u)).value_or('?');
  }
  return bytes;
}
