// The real tarvelin.exe started as the system starts it, with a show request,
// and read from outside as a screen reader would: its windows, their texts,
// the focused control, its exit code.
//
//   win32_program_test PATH\TO\tarvelin.exe [GoogleTest options]
#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "win32_test_support.h"

namespace {

std::wstring program;  // the program under test, as a Windows path

class Started {
 public:
  explicit Started(int ShowCommand) {
    if (program.empty()) {
      ADD_FAILURE() << "usage: win32_program_test PROGRAM.exe [GoogleTest options]";
      return;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;  // no pipes of ours inherited
    startup.wShowWindow = static_cast<WORD>(ShowCommand);
    std::wstring command = L"\"" + program + L"\"";
    ok_ = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &process_);
    if (ok_) window_ = WaitForWindow();
  }
  ~Started() {
    if (!ok_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  HWND Window() const { return window_; }

  // Closes the main window as Alt+F4 does and returns the exit code.
  DWORD CloseAndWait() {
    PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) return 0xDEAD;
    DWORD code = 0xDEAD;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

  // The control with the keyboard focus in the program's thread.
  HWND Focus() const { return FocusOfThread(process_.dwThreadId); }

  // The program's top-level windows that are shown.
  std::vector<HWND> ShownWindows() const { return ShownTopLevelWindows(process_.dwProcessId); }

  // The program's edit fields, top to bottom.
  std::vector<HWND> Fields() const { return EditFields(window_); }

 private:
  HWND WaitForWindow() {
    // Up to 30 s: a loaded machine starts programs under Wine slowly.
    WaitForInputIdle(process_.hProcess, 30000);
    for (int i = 0; i < 600; ++i) {
      for (HWND w : ShownWindows()) {
        if (WindowText(w) == L"Tarvelin") return w;
      }
      Sleep(50);
    }
    return nullptr;
  }

  PROCESS_INFORMATION process_{};
  BOOL ok_ = FALSE;
  HWND window_ = nullptr;
};

// Waits until the program has handled what was sent to it before.
void Settle(HWND window) {
  DWORD_PTR result;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result);
}

// Each character as the field receives a typed one; sent, so that each has
// been handled when the call returns.
void Type(HWND field, const std::wstring& text) {
  for (const wchar_t ch : text) SendMessageW(field, WM_CHAR, ch, 1);
}

TEST(Program, StartsNormallyAndExitsWithZero) {
  Started program(SW_SHOWDEFAULT);
  ASSERT_NE(program.Window(), nullptr);
  EXPECT_EQ(program.ShownWindows().size(), 1u) << "one window, and one taskbar entry";
  EXPECT_FALSE(IsIconic(program.Window()));
  const std::vector<HWND> fields = program.Fields();
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(program.Focus(), fields[0]);
  EXPECT_EQ(program.CloseAndWait(), 0u);
}

TEST(Program, MinimisedStartShowsOnlyTheTaskbarEntry) {
  Started program(SW_SHOWMINNOACTIVE);
  ASSERT_NE(program.Window(), nullptr);
  EXPECT_TRUE(IsIconic(program.Window()));
  EXPECT_NE(GetForegroundWindow(), program.Window()) << "started without activating";
  SendMessageW(program.Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Settle(program.Window());
  EXPECT_FALSE(IsIconic(program.Window()));
  RECT r;
  GetWindowRect(program.Window(), &r);
  EXPECT_EQ(r.right - r.left, 416);
  EXPECT_EQ(r.bottom - r.top, 362);
  // Restored, the window hands the focus on to its first field.
  SetForegroundWindow(program.Window());
  Settle(program.Window());
  EXPECT_EQ(program.Focus(), program.Fields()[0]);
  EXPECT_EQ(program.CloseAndWait(), 0u);
}

TEST(Program, MaximisedStartKeepsTheFixedSize) {
  Started program(SW_SHOWMAXIMIZED);
  ASSERT_NE(program.Window(), nullptr);
  EXPECT_FALSE(IsZoomed(program.Window()));
  RECT r;
  GetWindowRect(program.Window(), &r);
  EXPECT_EQ(r.right - r.left, 416);
  EXPECT_EQ(r.bottom - r.top, 362);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 416) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 362) / 2);
  EXPECT_EQ(program.CloseAndWait(), 0u);
}

// What a screen reader is told of the program's live regions: each
// EVENT_OBJECT_LIVEREGIONCHANGED the program raises, caught by a hook in this
// process as screen readers catch them (out of context), with the value the
// reader then reads from the control through its accessible object.
class LiveRegionEvents {
 public:
  struct Event {
    HWND window;
    LONG object, child;
    std::wstring value;
  };

  explicit LiveRegionEvents(DWORD Process) {
    CoInitialize(nullptr);
    current_ = this;
    hook_ = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                            &Caught, Process, 0, WINEVENT_OUTOFCONTEXT);
  }
  ~LiveRegionEvents() {
    if (hook_) UnhookWinEvent(hook_);
    current_ = nullptr;
    CoUninitialize();
  }
  bool Hooked() const { return hook_ != nullptr; }

  // Handles this thread's messages, through which the events come, until
  // Count events have been seen or TimeoutMs has passed.
  const std::vector<Event>& WaitFor(std::size_t Count, DWORD TimeoutMs = 5000) {
    const ULONGLONG end = GetTickCount64() + TimeoutMs;
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      const ULONGLONG now = GetTickCount64();
      if (seen_.size() >= Count || now >= end) return seen_;
      MsgWaitForMultipleObjects(
          0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 50)), QS_ALLINPUT);
    }
  }
  const std::vector<Event>& Seen() const { return seen_; }

 private:
  static void CALLBACK Caught(HWINEVENTHOOK, DWORD, HWND Window, LONG Object, LONG Child, DWORD,
                              DWORD) {
    if (!current_) return;
    Event event{Window, Object, Child, L"(no accessible object)"};
    IAccessible* accessible = nullptr;
    VARIANT child{};
    if (SUCCEEDED(AccessibleObjectFromEvent(Window, static_cast<DWORD>(Object),
                                            static_cast<DWORD>(Child), &accessible, &child))) {
      BSTR value = nullptr;
      event.value =
          accessible->get_accValue(child, &value) == S_OK && value ? value : L"(no value)";
      SysFreeString(value);
      accessible->Release();
    }
    current_->seen_.push_back(event);
  }

  static inline LiveRegionEvents* current_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<Event> seen_;
};

// A screen reader hears the solutions after each key that changes them, and
// nothing after a key that leaves them as they were. Each step waits for the
// event it should bring before the next key, so the value read is that
// step's; an extra event anywhere shows in the whole list at the end.
TEST(Program, AnnouncesEachChangeOfTheSolutionsToScreenReaders) {
  Started program(SW_SHOWNORMAL);
  ASSERT_NE(program.Window(), nullptr);
  DWORD process = 0;
  GetWindowThreadProcessId(program.Window(), &process);
  LiveRegionEvents events(process);
  ASSERT_TRUE(events.Hooked()) << "SetWinEventHook failed: " << GetLastError();
  const std::vector<HWND> fields = program.Fields();
  ASSERT_EQ(fields.size(), 4u);
  const HWND a = fields[0], b = fields[1], c = fields[2], solutions = fields[3];

  struct Step {
    HWND field;
    const wchar_t* keys;
    bool replace;              // the field's text selected first
    const wchar_t* announced;  // nullptr: the solutions stay as they are
  };
  const Step steps[] = {
      {a, L"1", true, L"0.00"},
      {b, L"-", true, nullptr},  // b is not a number yet: solved again, the same roots
      {b, L"3", false, L"3.00 et 0.00"},
      {c, L"x", true, nullptr},  // refused by the key filter: nothing happens
      {c, L"2", true, L"2.00 et 1.00"},
      {c, L"\b", false, nullptr},  // c empty keeps its last value: the same roots
      {c, L"0", false, L"3.00 et 0.00"},
  };
  std::vector<std::wstring> expected;
  for (const Step& step : steps) {
    if (step.replace) SendMessageW(step.field, EM_SETSEL, 0, -1);
    Type(step.field, step.keys);
    Settle(program.Window());
    if (step.announced) {
      expected.push_back(step.announced);
      events.WaitFor(expected.size());
    }
    EXPECT_EQ(WindowText(solutions), step.announced ? step.announced : expected.back())
        << "after " << std::distance(steps, &step) + 1 << " steps";
  }
  // Nothing more arrives late: one more event would come within the wait
  // that each step above needed.
  events.WaitFor(expected.size() + 1, 1000);

  std::vector<std::wstring> announced;
  for (const auto& event : events.Seen()) {
    announced.push_back(event.value);
    EXPECT_EQ(event.window, solutions) << "the solutions field raises it";
    EXPECT_EQ(event.object, OBJID_CLIENT);
    EXPECT_EQ(event.child, CHILDID_SELF);
  }
  EXPECT_EQ(announced, expected);
  EXPECT_EQ(program.CloseAndWait(), 0u);
}

// The user's decimal separator as the system gives it to every program
// started after it is set; the one before is put back afterwards.
class UserSeparator {
 public:
  explicit UserSeparator(const wchar_t* Separator) {
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, before_, 8);
    set_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Separator) != 0;
  }
  ~UserSeparator() {
    if (set_ && before_[0] != 0) SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, before_);
  }
  bool Set() const { return set_; }

 private:
  wchar_t before_[8] = {};
  bool set_ = false;
};

// The program starts with "," as the user's separator; the window forces "."
// and a settings broadcast from another process brings "," back. (A process
// under Wine keeps the settings it first read: changing the separator while
// the program runs would show nothing there.)
TEST(Program, SettingsBroadcastBringsBackTheLocaleSeparator) {
  const UserSeparator comma(L",");
  ASSERT_TRUE(comma.Set()) << "SetLocaleInfoW failed: " << GetLastError();
  Started program(SW_SHOWNORMAL);
  ASSERT_NE(program.Window(), nullptr);
  const std::vector<HWND> fields = program.Fields();
  ASSERT_EQ(fields.size(), 4u);
  const HWND b = fields[1], c = fields[2], solutions = fields[3];
  SendMessageW(c, EM_SETSEL, 0, -1);
  Type(c, L"1");
  SendMessageW(b, EM_SETSEL, 0, -1);
  Type(b, L"2,5");
  EXPECT_EQ(WindowText(b), L"25") << "\",\" is not the separator while the window forces \".\"";
  EXPECT_EQ(WindowText(solutions), L"-0.04");

  DWORD_PTR result;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                      SMTO_ABORTIFHUNG, 5000, &result);
  Settle(program.Window());
  EXPECT_EQ(WindowText(solutions), L"-0.04") << "nothing is solved again";
  SendMessageW(b, EM_SETSEL, 0, -1);
  Type(b, L"2,5");
  EXPECT_EQ(WindowText(b), L"2,5");
  EXPECT_EQ(WindowText(solutions), L"-0,40");
  EXPECT_EQ(program.CloseAndWait(), 0u);
}

// The density Wine gives every program started after it is set.
class ScreenDensity {
 public:
  explicit ScreenDensity(DWORD dpi) { Set(dpi); }
  ~ScreenDensity() { Set(96); }

 private:
  static void Set(DWORD dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi,
                    sizeof dpi);
  }
};

RECT ClientRectOf(HWND child, HWND window) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(Program, ScalesItsLayoutAndFontsAtHigherDensities) {
  for (const int dpi : {120, 192}) {
    SCOPED_TRACE(dpi);
    ScreenDensity density(static_cast<DWORD>(dpi));
    Started program(SW_SHOWNORMAL);
    ASSERT_NE(program.Window(), nullptr);
    auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    RECT client;
    GetClientRect(program.Window(), &client);
    EXPECT_EQ(client.right, scaled(408));
    EXPECT_EQ(client.bottom, scaled(335));
    const std::vector<HWND> fields = program.Fields();
    ASSERT_EQ(fields.size(), 4u);
    const int tops[] = {87, 127, 167, 231};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const RECT r = ClientRectOf(fields[i], program.Window());
      EXPECT_EQ(r.left, scaled(104));
      EXPECT_EQ(r.top, scaled(tops[i]));
      EXPECT_EQ(r.right, scaled(104 + 289)) << "nothing cut off at the right";
      EXPECT_LE(r.bottom, client.bottom);
    }
    // A label takes the height of its text: the font has followed the
    // density (its handle is of no use from another process).
    const HWND label = FindWindowExW(program.Window(), nullptr, L"Static", L"Valeur de a :");
    ASSERT_NE(label, nullptr);
    const RECT r = ClientRectOf(label, program.Window());
    EXPECT_EQ(r.left, scaled(8));
    EXPECT_GE(r.bottom - r.top, scaled(12)) << "one line of the window's font at this density";
    EXPECT_EQ(program.CloseAndWait(), 0u);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no program; running them does.
  std::string path = argc >= 2 ? argv[1] : "";
  // A Unix path from the build is a path on Wine's Z: drive.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& ch : path) {
    if (ch == '/') ch = '\\';
  }
  program.assign(path.begin(), path.end());
  return RUN_ALL_TESTS();
}
