// The program's strings are Windows-1252 bytes; the system's are UTF-16, so
// the accents show right whatever the system's own code page is.
#pragma once

#include <string>

// Each byte as the character it stands for in Windows-1252.
std::wstring Widen(const std::string& Text);

// Each character as its Windows-1252 byte; a character the code page lacks
// becomes '?', and a surrogate pair (one character beyond the Basic
// Multilingual Plane) one '?'.
std::string Narrow(const std::wstring& Text);

// The halves of a character beyond the Basic Multilingual Plane.
inline bool IsHighSurrogate(wchar_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
inline bool IsLowSurrogate(wchar_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }
