/*
 * Lets a test in the same process drive windows as a user and a screen reader would. PressKey,
 * TypeText and the clipboard call each post or send their messages and then pump, so their effects
 * have landed before they return. PressKey writes the modifiers into this thread's keyboard state
 * around each key, so TranslateMessage and the handlers see them held. The window searches fill a
 * WindowSearch through enumeration callbacks. WithBoxesDismissed points the file-wide seen at its
 * own result while a thread timer looks for dialog-class windows, reads them and posts OK to close
 * them.
 */
#include "win32_test_support.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Returns once the queue is empty; anything a handler posts after the last peek stays queued until
// the next Pump.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

namespace {

// Both the generic and the left-hand code of each modifier are written, so a handler may read
// either. Only the down bit (0x80) or nothing is stored for these six keys; every other key keeps
// its state. The state is this thread's, so it only affects windows of the test's own thread.
void HoldModifiers(unsigned held) {
  BYTE state[256];
  GetKeyboardState(state);
  auto set = [&](int key, bool down) { state[key] = down ? 0x80 : 0; };
  set(VK_CONTROL, held & kCtrl);
  set(VK_LCONTROL, held & kCtrl);
  set(VK_SHIFT, held & kShift);
  set(VK_LSHIFT, held & kShift);
  set(VK_MENU, held & kAlt);
  set(VK_LMENU, held & kAlt);
  SetKeyboardState(state);
}

}  // namespace

// Each message is pumped at once, so TranslateMessage turns the key-down into WM_CHAR while the
// modifiers are still held. They are released only after the key-up is handled, so they never leak
// into the next key.
void PressKey(HWND Target, UINT VirtualKey, unsigned Held) {
  HoldModifiers(Held);
  const UINT scan = MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC);
  // Bit 24 of lParam is set for Delete, Insert, Home, End and the four arrows; the range VK_LEFT
  // to VK_DOWN covers the arrows.
  const bool extended = VirtualKey == VK_DELETE || VirtualKey == VK_INSERT ||
                        VirtualKey == VK_HOME || VirtualKey == VK_END ||
                        (VirtualKey >= VK_LEFT && VirtualKey <= VK_DOWN);
  // Repeat count 1 in bits 0-15 and the scan code in bits 16-23. For example, a scan code of 0x20
  // gives 0x00200001, plus 0x01000000 when the key is extended.
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? 1 << 24 : 0);
  // With Alt held, the system variants are posted and bit 29 (the context code) is set on both
  // messages, as for a real Alt chord.
  const UINT downMessage = (Held & kAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const UINT upMessage = (Held & kAlt) ? WM_SYSKEYUP : WM_KEYUP;
  PostMessageW(Target, downMessage, VirtualKey, down | ((Held & kAlt) ? 1 << 29 : 0));
  Pump();
  // The key-up adds bits 30 and 31 (previously down, now released), which is 3 shifted by 30.
  PostMessageW(Target, upMessage, VirtualKey, down | (3LL << 30) | ((Held & kAlt) ? 1 << 29 : 0));
  Pump();
  HoldModifiers(kNone);
}

void TypeText(HWND Target, const std::wstring& Text) {
  for (const wchar_t ch : Text) {
    // The low byte is the virtual key and the high byte the shift state: bit 0 Shift, bit 1 Ctrl,
    // bit 2 Alt. The value -1 means the current layout has no key for the character.
    const SHORT scan = VkKeyScanW(ch);
    if (scan == -1) {
      // Not on the keyboard: as an input method would give it.
      PostMessageW(Target, WM_CHAR, ch, 1);
      // Pumped per character, so the order of posted characters and keys is kept.
      Pump();
      continue;
    }
    unsigned held = kNone;
    if (HIBYTE(scan) & 1) held |= kShift;
    if (HIBYTE(scan) & 2) held |= kCtrl;
    if (HIBYTE(scan) & 4) held |= kAlt;
    // A character that needs Ctrl and Alt together is posted as WM_SYSKEYDOWN, since kAlt is among
    // the held keys.
    PressKey(Target, LOBYTE(scan), held);
  }
}

namespace {

// Whether the clipboard's text is Text, NULs and all.
bool ClipboardHolds(const std::wstring& Text) {
  // A failure to open counts as not holding Text, so SetClipboardText tries again.
  if (!OpenClipboard(nullptr)) return false;
  bool same = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    // The terminating NUL is compared too. So "12" (6 bytes) does not match a clipboard holding
    // "123": the third character, L'3', differs from NUL. The block may be larger than the text,
    // hence the greater-or-equal check.
    const std::size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
    if (GlobalSize(data) >= bytes) {
      if (const void* held = GlobalLock(data)) {
        same = std::memcmp(held, Text.c_str(), bytes) == 0;
        GlobalUnlock(data);
      }
    }
  }
  CloseClipboard();
  return same;
}

}  // namespace

// Each try opens, empties and sets the clipboard, then reads it back. 200 tries with 10 ms between
// them make the two seconds.
void SetClipboardText(const std::wstring& Text) {
  // Another program may hold the clipboard open for a moment (under Wine its
  // bridge to the X selection does, after each change), and a test that then
  // pasted what was there before would check the wrong text: try again for up
  // to two seconds, until the clipboard reads back as Text.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (attempt > 0) Sleep(10);
    if (!OpenClipboard(nullptr)) continue;
    if (EmptyClipboard()) {
      const std::size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
      if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), Text.c_str(), bytes);
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds, the system owns the block; only on failure is it still
        // this code's to free.
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
      }
    }
    CloseClipboard();
    // Checked after CloseClipboard, since ClipboardHolds opens the clipboard itself.
    if (ClipboardHolds(Text)) return;
  }
  throw std::runtime_error("SetClipboardText: the clipboard could not be set in 2 s");
}

std::wstring WindowText(HWND Window) {
  const LRESULT length = SendMessageW(Window, WM_GETTEXTLENGTH, 0, 0);
  // One character more than the reported length leaves room for the NUL that WM_GETTEXT writes.
  // The resize then keeps the count it returns, which excludes that NUL.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(Window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

namespace {

// Shared with the enumeration callbacks through their LPARAM. Each search uses only one of the two
// filters.
struct WindowSearch {
  DWORD process;          // ShownTopLevelWindows: 0 for any
  const wchar_t* className;  // ChildWindows
  std::vector<HWND> found;
};

BOOL CALLBACK AddShownTopLevel(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<WindowSearch*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  // Returning TRUE keeps the enumeration going, so every match is collected in enumeration order.
  if ((s->process == 0 || owner == s->process) && IsWindowVisible(w)) s->found.push_back(w);
  return TRUE;
}

BOOL CALLBACK AddChildOfClass(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<WindowSearch*>(p);
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  // The comparison ignores case, so "Edit" also matches "EDIT". Class names longer than 63
  // characters are cut.
  if (lstrcmpiW(cls, s->className) == 0) s->found.push_back(w);
  return TRUE;
}

}  // namespace

std::vector<HWND> ShownTopLevelWindows(DWORD Process) {
  WindowSearch search{Process, nullptr, {}};
  EnumWindows(AddShownTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> ChildWindows(HWND Parent, const wchar_t* ClassName) {
  WindowSearch search{0, ClassName, {}};
  // EnumChildWindows also visits grandchildren, so a control inside a group box is found.
  EnumChildWindows(Parent, AddChildOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> EditFields(HWND Window) {
  std::vector<HWND> fields = ChildWindows(Window, L"Edit");
  // Sorted only by the top of the screen rectangle; std::sort is not stable, so fields at the same
  // height have no set order.
  std::sort(fields.begin(), fields.end(), [](HWND x, HWND y) {
    RECT a, b;
    GetWindowRect(x, &a);
    GetWindowRect(y, &b);
    return a.top < b.top;
  });
  return fields;
}

HWND FocusOfThread(DWORD Thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Returns null when the thread's GUI info cannot be read, or when hwndFocus is null because
  // nothing has the focus.
  if (!GetGUIThreadInfo(Thread, &info)) return nullptr;
  return info.hwndFocus;
}

namespace {

// The result the box callbacks write into. WithBoxesDismissed sets it for the length of its Action
// and then restores the previous one, so a nested call fills its own result.
BoxSeen* seen = nullptr;

// The pixels of one of an icon's bitmaps (its colours or its mask), as 32-bit
// rows; empty when the bitmap cannot be read.
std::vector<unsigned char> BitmapPixels(HBITMAP Bitmap) {
  BITMAP info{};
  if (!Bitmap || !GetObjectW(Bitmap, sizeof info, &info)) return {};
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = info.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  // Four bytes a pixel. A positive biHeight gives bottom-up rows, which makes no difference to an
  // equality test.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(info.bmWidth) * info.bmHeight * 4);
  const HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, Bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(),
                             &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // A partial copy counts as unreadable.
  if (rows != info.bmHeight) return {};
  return pixels;
}

// Whether two icons are the same picture: the same handle (the system's
// icons are shared), or the same colours and mask pixel for pixel.
bool SameIcon(HICON A, HICON B) {
  if (!A || !B) return false;
  if (A == B) return true;
  ICONINFO a{}, b{};
  if (!GetIconInfo(A, &a)) return false;
  if (!GetIconInfo(B, &b)) {
    DeleteObject(a.hbmColor);
    DeleteObject(a.hbmMask);
    return false;
  }
  const std::vector<unsigned char> colourA = BitmapPixels(a.hbmColor), colourB = BitmapPixels(b.hbmColor);
  const std::vector<unsigned char> maskA = BitmapPixels(a.hbmMask), maskB = BitmapPixels(b.hbmMask);
  // GetIconInfo hands out new bitmaps that the caller must delete. They are deleted only after all
  // four pixel reads.
  for (HBITMAP bitmap : {a.hbmColor, a.hbmMask, b.hbmColor, b.hbmMask}) {
    if (bitmap) DeleteObject(bitmap);
  }
  // An unreadable mask always means the icons differ. A monochrome icon has no colour bitmap, so
  // two of them compare equal on empty colours.
  return !maskA.empty() && maskA == maskB && colourA == colourB;
}

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM) {
  wchar_t cls[32] = {};
  GetClassNameW(child, cls, 32);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  if (lstrcmpiW(cls, L"Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_ICON) {
      // Compared picture for picture, since the box may show its own copy of the stop icon rather
      // than the shared handle.
      const auto shown = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
      seen->stopIcon = SameIcon(shown, LoadIcon(nullptr, IDI_HAND));
    } else if (GetDlgCtrlID(child) == 0xFFFF) {
      seen->text = WindowText(child);
    }
  }
  return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM) {
  wchar_t cls[32] = {};
  GetClassNameW(window, cls, 32);
  // #32770 is the dialog class; any other window, and any hidden dialog, is passed over.
  if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  // If several boxes are up, count includes them all, while caption, text and the flags keep the
  // last one's.
  ++seen->count;
  seen->caption = WindowText(window);
  seen->okOnly = GetDlgItem(window, IDOK) != nullptr && GetDlgItem(window, IDCANCEL) == nullptr &&
                 GetDlgItem(window, IDYES) == nullptr && GetDlgItem(window, IDNO) == nullptr;
  EnumChildWindows(window, ReadBoxChild, 0);
  // Posted rather than sent, so the box closes from its own modal loop after this enumeration has
  // returned.
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

void CALLBACK LookForBoxes(HWND, UINT, UINT_PTR, DWORD) {
  // Runs from the thread timer, which a message box's modal loop on this thread also dispatches.
  // That is how a box is found while Action is still blocked inside it.
  EnumThreadWindows(GetCurrentThreadId(), FindBox, 0);
}

}  // namespace

BoxSeen WithBoxesDismissed(const std::function<void()>& Action, UINT IntervalMs) {
  BoxSeen result;
  BoxSeen* outer = seen;
  seen = &result;
  // A timer with no window: its WM_TIMER goes straight to LookForBoxes from any message loop on
  // this thread.
  const UINT_PTR timer = SetTimer(nullptr, 0, IntervalMs, LookForBoxes);
  Action();
  KillTimer(nullptr, timer);
  // Restored before returning, so an enclosing call goes on collecting into its own result.
  seen = outer;
  return result;
}
