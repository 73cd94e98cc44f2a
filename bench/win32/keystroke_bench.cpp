// The time one keystroke takes in the Windows window, in-process, through the
// real message path: WM_KEYDOWN posted to aEdit, TranslateMessage making the
// WM_CHAR, the key filter, the control's edit, the change handler, the solve,
// the solutions text set; then the solutions text read back with WM_GETTEXT.
// Beside it the floor: the same keystroke into a plain EDIT control whose
// EN_CHANGE sets a second plain EDIT's text, which is then read back: what the
// system's own message path and controls cost for the same visible work.
//
//   keystroke_bench [KEYS_PER_SAMPLE [SAMPLES]]
//
// Each sample times KEYS_PER_SAMPLE keystrokes; prints the median, the
// fastest and the slowest sample per keystroke.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "form/tarvelin.h"

namespace {

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PressKey(HWND target, UINT key) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(target, WM_KEYDOWN, key, 1 | scan);
  PostMessageW(target, WM_KEYUP, key, 1 | scan | (3LL << 30));
  Pump();
}

std::size_t ReadText(HWND window) {
  wchar_t text[256];
  return static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text)));
}

// Microseconds per keystroke for each sample: a digit key typed over the
// field's selected text, then the result read, KeysPerSample times.
std::vector<double> Measure(HWND field, HWND result, int keysPerSample, int samples,
                            std::size_t& sink) {
  std::vector<double> perKey;
  for (int s = 0; s < samples; ++s) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < keysPerSample; ++k) {
      SendMessageW(field, EM_SETSEL, 0, -1);
      PressKey(field, '1' + k % 9);
      sink += ReadText(result);
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    perKey.push_back(took.count() / keysPerSample);
  }
  return perKey;
}

void Report(const char* what, std::vector<double> perKey) {
  std::sort(perKey.begin(), perKey.end());
  std::printf("%-52s median %7.2f us  (fastest %.2f, slowest %.2f)\n", what,
              perKey[perKey.size() / 2], perKey.front(), perKey.back());
}

// The floor's parent: on each change of the first field, the second shows a
// text made from it.
LRESULT CALLBACK PlainParent(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_COMMAND && HIWORD(w) == EN_CHANGE && LOWORD(w) == 1) {
    wchar_t in[64] = {}, out[96] = {};
    GetWindowTextW(reinterpret_cast<HWND>(l), in, 64);
    wsprintfW(out, L"%s.93 et 0.07", in);
    SetWindowTextW(GetDlgItem(window, 2), out);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  const int keysPerSample = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int samples = argc > 2 ? std::atoi(argv[2]) : 9;
  std::size_t sink = 0;

  TApplication application;
  application.SetTitle("Tarvelin");
  auto form = std::make_unique<TTarvelin>(Application);
  form->Show(SW_SHOWNORMAL);
  Pump();
  // b = -30, c = 2: every a typed (1 to 9) gives two roots to format.
  SendMessageW(form->bEdit->Handle(), EM_SETSEL, 0, -1);
  for (UINT key : {UINT{VK_OEM_MINUS}, UINT{'3'}, UINT{'0'}}) PressKey(form->bEdit->Handle(), key);
  SendMessageW(form->cEdit->Handle(), EM_SETSEL, 0, -1);
  PressKey(form->cEdit->Handle(), '2');
  SetFocus(form->aEdit->Handle());
  Pump();

  // The floor: two plain EDIT controls in a plain window of the same process.
  WNDCLASSW parentClass{};
  parentClass.lpfnWndProc = PlainParent;
  parentClass.lpszClassName = L"PlainParent";
  RegisterClassW(&parentClass);
  const HWND plainWindow = CreateWindowExW(0, L"PlainParent", L"plain", WS_OVERLAPPEDWINDOW, 0, 0,
                                           300, 100, nullptr, nullptr, nullptr, nullptr);
  const HWND plainEdit =
      CreateWindowExW(0, L"EDIT", L"0", WS_CHILD | WS_VISIBLE | WS_BORDER, 4, 4, 200, 21,
                      plainWindow, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  const HWND plainOut =
      CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 4, 30, 200, 21,
                      plainWindow, reinterpret_cast<HMENU>(2), nullptr, nullptr);

  std::printf("%d keystrokes per sample, %d samples, alternated\n", keysPerSample, samples);
  // Shown, every keystroke also repaints what it changed (WM_PAINT is among
  // the messages pumped); hidden, nothing is painted.
  for (const bool shown : {true, false}) {
    const int show = shown ? SW_SHOWNORMAL : SW_HIDE;
    ShowWindow(form->Handle(), show);
    ShowWindow(plainWindow, show);
    Pump();
    // Warm-up, unmeasured.
    Measure(form->aEdit->Handle(), form->sEdit->Handle(), keysPerSample / 10 + 1, 1, sink);
    Measure(plainEdit, plainOut, keysPerSample / 10 + 1, 1, sink);
    std::vector<double> ours, plain;
    for (int s = 0; s < samples; ++s) {
      ours.push_back(
          Measure(form->aEdit->Handle(), form->sEdit->Handle(), keysPerSample, 1, sink)[0]);
      plain.push_back(Measure(plainEdit, plainOut, keysPerSample, 1, sink)[0]);
    }
    Report(shown ? "window shown: keystroke in aEdit, solutions read back"
                 : "window hidden: keystroke in aEdit, solutions read back",
           ours);
    Report(shown ? "window shown: plain EDIT, EN_CHANGE sets a second one"
                 : "window hidden: plain EDIT, EN_CHANGE sets a second one",
           plain);
  }
  // What the last keystroke gave, as a check that the keys did reach the form.
  wchar_t a[16] = {}, solutions[64] = {};
  GetWindowTextW(form->aEdit->Handle(), a, 16);
  GetWindowTextW(form->sEdit->Handle(), solutions, 64);
  char text[128] = {};
  WideCharToMultiByte(CP_UTF8, 0, solutions, -1, text, sizeof text, nullptr, nullptr);
  std::printf("last: a = %ls, solutions \"%s\" (%zu characters read in all)\n", a, text, sink);

  DestroyWindow(plainWindow);
  form.reset();
  Pump();
  return 0;
}
