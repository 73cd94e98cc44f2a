// Driving the Windows window from a test in the same process: keys through the
// real message path (PostMessage, TranslateMessage, DispatchMessage), the
// clipboard, and the error box found and dismissed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Handles every message waiting for this thread, as the message loop does.
void Pump();

// One key pressed and released on Target, with the modifiers held: WM_KEYDOWN
// and WM_KEYUP with the key's scan code, translated to characters by the
// system from the thread's keyboard state.
enum Modifiers : unsigned { kNone = 0, kCtrl = 1, kShift = 2, kAlt = 4 };
void PressKey(HWND Target, UINT VirtualKey, unsigned Held = kNone);

// Each character typed as the key the keyboard layout gives for it.
void TypeText(HWND Target, const std::wstring& Text);

// The clipboard holds Text (NULs and all), read back; throws when it cannot
// be set within two seconds.
void SetClipboardText(const std::wstring& Text);

// The text of a window, through WM_GETTEXT as another process would read it.
std::wstring WindowText(HWND Window);

// Windows read from outside, as a screen reader reads them: the shown
// top-level windows of a process (0: of every process), a window's children of
// one class, its edit fields top to bottom (a, b, c and the solutions), and
// the control with the keyboard focus in a thread.
std::vector<HWND> ShownTopLevelWindows(DWORD Process = 0);
std::vector<HWND> ChildWindows(HWND Parent, const wchar_t* ClassName);
std::vector<HWND> EditFields(HWND Window);
HWND FocusOfThread(DWORD Thread);

// What an error box showed.
struct BoxSeen {
  int count = 0;
  std::wstring caption, text;
  bool stopIcon = false;  // the system's stop icon (IDI_HAND), compared picture for picture
  bool okOnly = false;
};

// Runs Action; every message box that it opens on this thread is read and
// closed with OK as soon as it is up (looked for every IntervalMs).
BoxSeen WithBoxesDismissed(const std::function<void()>& Action, UINT IntervalMs = 50);
