// The floor for the Windows start-up and memory benchmarks: the least a Win32
// window program does (register a class, create a window of the program's
// outer size, show it, run the message loop), built and statically linked as
// tarvelin.exe is. Built with BARE_WITH_TEXT it also shows one label and one
// edit field in the system's dialog font: what any window with text costs,
// which the bare window does not pay (the caption is drawn by the window
// manager under Wine). Built also with BARE_WITH_COMMON_CONTROLS and the
// program's manifest, it loads the common controls 6 (visual styles) as the
// program does.
#include <windows.h>
// after windows.h, whose types it uses
#include <commctrl.h>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int nCmdShow) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"BareWindow";
#ifdef BARE_WITH_COMMON_CONTROLS
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
#endif
  if (!RegisterClassW(&windowClass)) return 1;
  const HWND window = CreateWindowExW(0, L"BareWindow", L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                      CW_USEDEFAULT, 416, 362, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
#ifdef BARE_WITH_TEXT
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const HWND label = CreateWindowExW(0, L"STATIC", L"Label", WS_CHILD | WS_VISIBLE, 8, 8, 100, 16,
                                     window, nullptr, instance, nullptr);
  const HWND field = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"0",
                                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 8, 28,
                                     200, 21, window, nullptr, instance, nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
#endif
  ShowWindow(window, nCmdShow);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
