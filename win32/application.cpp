#include "application.h"

#include <commctrl.h>

#include "core/code_page.h"
#include "core/number_text.h"
#include "form/reporting.h"
#include "text.h"

TApplication* Application = nullptr;

char UserDecimalSeparator() {
  wchar_t point[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, point, 8) < 2) return '.';
  const auto code = EncodeCodePage(static_cast<char16_t>(point[0]));
  return code && *code != 0 ? *code : '.';
}

// 0x037F: precision control 11 (64 bits), rounding control 00 (to nearest),
// every exception mask set. Overflow, division by zero and invalid operations
// are found by the core's checks instead of by traps, because a trap would be
// a structured exception that no C++ handler here can catch.
void LoadControlWord() {
#if defined(__i386__) || defined(__x86_64__)
  const unsigned short word = 0x037F;
  __asm__ volatile("fldcw %0" : : "m"(word));
#endif
}

unsigned short ControlWord() {
  unsigned short word = 0;
#if defined(__i386__) || defined(__x86_64__)
  __asm__ volatile("fnstcw %0" : "=m"(word));
#endif
  return word;
}

TApplication::TApplication() {
  Application = this;
  // The system controls of the manifest's version (with visual styles).
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  // The run-time library reads the user's separator before the program starts.
  DecimalSeparator = UserDecimalSeparator();
}

TApplication::~TApplication() {
  DestroyForms();
  Application = nullptr;
}

void TApplication::Run() {
  if (!MainForm) return;
  if (ShowMainForm) {
    // A form of fixed size (the main window is one) is shown normally rather
    // than in a maximised state it cannot fill; a minimised start shows only
    // the taskbar entry, without taking the focus.
    MainForm->Show(ShowCommand == SW_SHOWMINNOACTIVE ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
  }
  MSG message;
  while (!terminated_) {
    try {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) {
        terminated_ = true;
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } catch (...) {
      HandleException(this);
    }
  }
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject* Sender) {
  // A window that holds the mouse would keep it through the box.
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  HandleCurrentException(*this, Sender);
}

void TApplication::ShowException(const Exception& E) {
  const std::wstring text = Widen(ErrorBoxText(E.Message));
  const std::wstring caption = Widen(ErrorBoxCaption(Title()));
  // The box is modal to the window that was active, on its monitor; when it
  // closes, that window is active again and the focus where it was.
  HWND active = GetActiveWindow();
  if (!active && MainForm) active = MainForm->Handle();
  HWND focus = GetFocus();
  MessageBoxW(active, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
  if (active && IsWindow(active)) SetActiveWindow(active);
  if (focus && IsWindow(focus)) SetFocus(focus);
}

void TApplication::CheckSettingsMessage(UINT Msg) {
  if (Msg != WM_SETTINGCHANGE && Msg != taskbarCreated_) return;
  if (!UpdateFormatSettings) return;
  SetThreadLocale(LOCALE_USER_DEFAULT);
  DecimalSeparator = UserDecimalSeparator();
}
