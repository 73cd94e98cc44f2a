// Reads the running program's windows from another process, as a screen
// reader would, for the end-to-end test (e2e_test.sh), which drives the
// program with real X key events and cannot see Windows' own state:
//
//   window_probe window TIMEOUT_MS   waits for the main window; prints its
//                                    places and style
//   window_probe state               prints "a|b|c|s|focus|selection"
//   window_probe wait STATE TIMEOUT_MS
//                                    waits until the state is STATE ("*" for
//                                    a part matches anything); prints the
//                                    last one seen, exits 1 if it never came
//   window_probe box TIMEOUT_MS      waits for a message box of the program;
//                                    prints what it shows and where its OK is
//   window_probe nobox TIMEOUT_MS    waits until no message box is shown
//   window_probe terminate           ends the program (the test's clean-up)
//
// The texts are read with WM_GETTEXT, the focus with GetGUIThreadInfo, the
// places with GetWindowRect. Texts are printed as UTF-8.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32_test_support.h"

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// Written as bytes: the C runtime's text mode would turn "\n" into "\r\n".
void Print(const std::string& line) {
  const std::string out = line + "\n";
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written,
            nullptr);
}

std::wstring Text(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return L"(no answer)";
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  text.resize(copied);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

bool IsBox(HWND window) {
  return ClassOf(window) == L"#32770";
}

// The program's main window: shown, captioned "Tarvelin", not a dialog box.
HWND MainWindow() {
  for (HWND w : ShownTopLevelWindows()) {
    if (!IsBox(w) && Text(w) == L"Tarvelin") return w;
  }
  return nullptr;
}

// A message box shown by the main window's process.
HWND Box(HWND main) {
  DWORD program = 0;
  GetWindowThreadProcessId(main, &program);
  for (HWND w : ShownTopLevelWindows()) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == program && IsBox(w)) return w;
  }
  return nullptr;
}

HWND FocusOf(HWND window) { return FocusOfThread(GetWindowThreadProcessId(window, nullptr)); }

std::string State(HWND main) {
  const std::vector<HWND> fields = EditFields(main);
  if (fields.size() != 4) return "(" + std::to_string(fields.size()) + " fields)";
  static const char* const names[] = {"a", "b", "c", "s"};
  std::string state;
  for (HWND field : fields) state += Utf8(Text(field)) + "|";
  const HWND focus = FocusOf(main);
  std::string focusName = focus == nullptr ? "none" : focus == main ? "main" : "other";
  std::string selection = "-";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] != focus) continue;
    focusName = names[i];
    DWORD start = 0, end = 0;
    SendMessageTimeoutW(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end), SMTO_ABORTIFHUNG, 2000, nullptr);
    selection = std::to_string(start) + "-" + std::to_string(end);
  }
  return state + focusName + "|" + selection;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char ch : text) {
    if (ch == '|') {
      parts.emplace_back();
    } else {
      parts.back() += ch;
    }
  }
  return parts;
}

bool Matches(const std::string& seen, const std::string& wanted) {
  const std::vector<std::string> s = Split(seen), w = Split(wanted);
  if (s.size() != w.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (w[i] != "*" && w[i] != s[i]) return false;
  }
  return true;
}

// Polls Condition every 20 ms until it holds or TimeoutMs has passed.
template <class Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
}

int Usage() {
  Print("usage: window_probe window MS | state | wait STATE MS | box MS | nobox MS | terminate");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  const std::wstring command = argv[1];
  const auto number = [&](int i) -> DWORD {
    return i < argc ? static_cast<DWORD>(std::wcstoul(argv[i], nullptr, 10)) : 0;
  };

  if (command == L"window") {
    HWND main = nullptr;
    if (!WaitFor([&] { return (main = MainWindow()) != nullptr; }, number(2))) {
      Print("no window");
      return 1;
    }
    RECT outer, client;
    GetWindowRect(main, &outer);
    GetClientRect(main, &client);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    OffsetRect(&client, origin.x, origin.y);
    // outer: x y w h; client: x y w h; screen: w h; style; extended style
    char style[64];
    std::snprintf(style, sizeof style, "%08lx %08lx",
                  static_cast<unsigned long>(GetWindowLongPtrW(main, GWL_STYLE)),
                  static_cast<unsigned long>(GetWindowLongPtrW(main, GWL_EXSTYLE)));
    Print("outer " + Rect(outer) + " client " + Rect(client) + " screen " +
          std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
          std::to_string(GetSystemMetrics(SM_CYSCREEN)) + " style " + style);
    return 0;
  }

  HWND main = MainWindow();
  if (main == nullptr) {
    Print("no window");
    return 1;
  }

  if (command == L"state") {
    Print(State(main));
    return 0;
  }
  if (command == L"wait" && argc >= 4) {
    const std::string wanted = Utf8(argv[2]);
    std::string seen;
    const bool ok = WaitFor([&] { return Matches(seen = State(main), wanted); }, number(3));
    Print(seen);
    return ok ? 0 : 1;
  }
  if (command == L"box") {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = Box(main)) != nullptr; }, number(2))) {
      Print("no box");
      return 1;
    }
    // The text once the box has laid itself out: caption, message, buttons.
    std::string message;
    for (HWND text : ChildWindows(box, L"Static")) {
      const std::wstring t = Text(text);
      if (!t.empty()) message += (message.empty() ? "" : " ") + Utf8(t);
    }
    std::string buttons;
    POINT ok{-1, -1};
    for (HWND button : ChildWindows(box, L"Button")) {
      if (!IsWindowVisible(button)) continue;
      buttons += (buttons.empty() ? "" : " ") + Utf8(Text(button));
      RECT r;
      GetWindowRect(button, &r);
      ok = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    const bool owned = GetWindow(box, GW_OWNER) == main;
    const bool mainEnabled = IsWindowEnabled(main);
    // caption|message|buttons|owned by the main window|main window enabled|OK's centre
    Print(Utf8(Text(box)) + "|" + message + "|" + buttons + "|" + (owned ? "owned" : "not owned") +
          "|" + (mainEnabled ? "main enabled" : "main disabled") + "|" + std::to_string(ok.x) +
          " " + std::to_string(ok.y));
    return 0;
  }
  if (command == L"nobox") {
    const bool gone = WaitFor([&] { return Box(main) == nullptr; }, number(2));
    Print(gone ? "no box" : "box still shown");
    return gone ? 0 : 1;
  }
  if (command == L"terminate") {
    DWORD id = 0;
    GetWindowThreadProcessId(main, &id);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return 1;
    TerminateProcess(process, 99);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
    return 0;
  }
  return Usage();
}
