// Prints a Windows file's version information as the system reads it, one
// "Name=Value" a line in UTF-8, for the package tests to compare with the
// identity the build was configured with:
//   FixedFileVersion=1.0.0.0        the binary VS_FIXEDFILEINFO
//   FixedProductVersion=1.0.0.0
//   Translation=040904B0            each language and code page, in order
//   040904B0/CompanyName=...        every string of every string table, the
//                                   table named in upper case
// Every string is listed, not only the expected ones, so that the address
// check sees all of them. Exits 1 if the file has no version information.
//   win32_version_info FILE
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text, size_t length) {
  if (length == 0) return {};
  int size =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr,
                      nullptr);
  return out;
}

// One node of the version resource: a header, its key, its value, and its
// children, each aligned on 4 bytes from the resource's start.
struct Block {
  const BYTE* start;
  WORD length;        // the whole node, children included
  WORD value_length;  // in characters for text (type 1), in bytes otherwise
  const wchar_t* key;
  const BYTE* value;
  const BYTE* children;
};

const BYTE* Align(const BYTE* base, const BYTE* p) {
  return base + ((p - base + 3) & ~static_cast<ptrdiff_t>(3));
}

Block Read(const BYTE* base, const BYTE* p) {
  Block b{};
  b.start = p;
  std::memcpy(&b.length, p, 2);
  std::memcpy(&b.value_length, p + 2, 2);
  b.key = reinterpret_cast<const wchar_t*>(p + 6);
  b.value = Align(base, p + 6 + (std::wcslen(b.key) + 1) * sizeof(wchar_t));
  WORD type;
  std::memcpy(&type, p + 4, 2);
  size_t value_bytes = type == 1 ? b.value_length * sizeof(wchar_t) : b.value_length;
  b.children = Align(base, b.value + value_bytes);
  return b;
}

// Calls f for each child of a node.
template <class F>
void Children(const BYTE* base, const Block& parent, F f) {
  const BYTE* end = parent.start + parent.length;
  for (const BYTE* p = parent.children; p + 6 < end;) {
    Block child = Read(base, p);
    if (child.length == 0) break;
    f(child);
    p = Align(base, p + child.length);
  }
}

std::string Version(DWORD high, DWORD low) {
  char text[64];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(high)),
                static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
                static_cast<unsigned long>(LOWORD(low)));
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: win32_version_info FILE\n", stderr);
    return 2;
  }
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  std::vector<BYTE> data(size);
  if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, data.data())) {
    std::fprintf(stderr, "%s: no version information (error %lu)\n",
                 Utf8(argv[1], std::wcslen(argv[1])).c_str(),
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }

  // The binary part through the system's own query.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) &&
      fixed_size >= sizeof *fixed && fixed->dwSignature == VS_FFI_SIGNATURE) {
    std::printf("FixedFileVersion=%s\n",
                Version(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
    std::printf("FixedProductVersion=%s\n",
                Version(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
  }

  // Each translation, and its strings through VerQueryValueW as a program
  // reading one value would see them.
  struct Translation {
    WORD language, code_page;
  };
  Translation* translations = nullptr;
  UINT translations_size = 0;
  VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                 reinterpret_cast<void**>(&translations), &translations_size);
  for (UINT i = 0; translations && i < translations_size / sizeof(Translation); ++i)
    std::printf("Translation=%04X%04X\n", translations[i].language, translations[i].code_page);

  // Every string of every table, by walking the resource: VerQueryValueW can
  // only answer for a name one already knows.
  const BYTE* base = data.data();
  Block root = Read(base, base);
  Children(base, root, [&](const Block& section) {
    if (std::wcscmp(section.key, L"StringFileInfo") != 0) return;
    Children(base, section, [&](const Block& table) {
      // Windows reads the table's name (language and code page in hex) in
      // either case; resource compilers write it in one or the other.
      std::string table_name = Utf8(table.key, std::wcslen(table.key));
      for (char& c : table_name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      Children(base, table, [&](const Block& entry) {
        std::wstring query = L"\\StringFileInfo\\" + std::wstring(table.key) + L"\\" + entry.key;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
          value = nullptr;
        // The length counts the terminating NUL when there is one.
        std::wstring text = value ? std::wstring(value, wcsnlen(value, length)) : L"";
        std::printf("%s/%s=%s\n", table_name.c_str(),
                    Utf8(entry.key, std::wcslen(entry.key)).c_str(),
                    Utf8(text.data(), text.size()).c_str());
      });
    });
  });
  return 0;
}
