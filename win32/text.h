// The program's strings are Windows-1252 bytes; the system's are UTF-16, so
// the accents show right whatever the system's own code page is. The
// conversions are the core's (core/code_page.h); these only give them the
// system's string type, whose wchar_t is a UTF-16 unit on Windows.
#pragma once

#include <string>

#include "core/code_page.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's strings are UTF-16");

// Each byte as the character it stands for in Windows-1252.
std::wstring Widen(const std::string& Text);

// Each character as its Windows-1252 byte; one the code page lacks becomes '?'.
std::string Narrow(const std::wstring& Text);
