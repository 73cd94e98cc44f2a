/*
 * Adapts the core code page conversions to Qt strings, handing QString's UTF-16 units to the core
 * as a char16_t view.
 */
#include "ui/code_page.h"

#include "core/code_page.h"

std::optional<char> ToCodePage(QChar ch) { return EncodeCodePage(ch.unicode()); }

std::string ToCodePage(const QString& text) {
  return EncodeCodePageText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<std::size_t>(text.size())));
}

// The unsigned cast keeps bytes above 0x7F from turning negative.
QChar FromCodePage(char byte) { return QChar(DecodeCodePage(static_cast<unsigned char>(byte))); }

QString FromCodePage(const std::string& text) {
  return QString::fromStdU16String(DecodeCodePageText(text));
}
