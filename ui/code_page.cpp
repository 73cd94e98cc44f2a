#include "ui/code_page.h"

#include "core/code_page.h"

std::optional<char> ToCodePage(QChar ch) { return EncodeCodePage(ch.unicode()); }

std::string ToCodePage(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    // A character beyond the Basic Multilingual Plane is one unknown character,
    // not two.
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    bytes += ToCodePage(ch).value_or('?');
  }
  return bytes;
}

QChar FromCodePage(char byte) { return QChar(DecodeCodePage(static_cast<unsigned char>(byte))); }

QString FromCodePage(const std::string& text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (const char byte : text) result += FromCodePage(byte);
  return result;
}
