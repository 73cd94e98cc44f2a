#include "forms.h"

#include <commctrl.h>

#include "application.h"
#include "controls.h"
#include "core/exceptions.h"
#include "form/designed_fonts.h"
#include "form/dispatch.h"
#include "form/tab_order.h"
#include "text.h"

namespace {

constexpr wchar_t kFormClass[] = L"TarvelinForm";
// The one subclass each control of ours carries; its data is the object.
constexpr UINT_PTR kSubclassId = 1;
ATOM formClass = 0;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The per-monitor functions exist from Windows 10 (1607) on; older systems
// and Wine without them get the system density.
template <class Function>
Function User32Function(const char* name) {
  static HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

HFONT MakeFont(const std::wstring& face, int height, BYTE charset) {
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// Asks Query about the font on a screen context it is selected into.
template <class Query>
auto AskScreenAbout(HFONT font, Query&& query) {
  HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, font);
  const auto answer = query(screen);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return answer;
}

// The face the font mapper really gives for a font (Wine, for one, maps
// names it lacks to another face).
std::wstring FaceOf(HFONT font) {
  return AskScreenAbout(font, [](HDC screen) {
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, face);
    return std::wstring(face);
  });
}

// True when the font can be drawn at any size: TrueType or vector, not one of
// the bitmap faces that come in a few fixed sizes.
bool IsScalable(HFONT font) {
  return AskScreenAbout(font, [](HDC screen) {
    TEXTMETRICW metrics{};
    return GetTextMetricsW(screen, &metrics) &&
           (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0;
  });
}

// "MS Sans Serif" is a bitmap face: asked for 22 pixels at 192 dots per inch,
// it gives its largest strike, 20 pixels high, and the window's captions stop
// growing with the density. Windows has a TrueType face drawn to match it.
const wchar_t* ScalableTwin(const std::wstring& name) {
  return lstrcmpiW(name.c_str(), L"MS Sans Serif") == 0 ? L"Microsoft Sans Serif" : nullptr;
}

// The designed font where the system has it (Windows does), else its
// substitute at the substitute's size. At 96 dots per inch that is the
// designed face itself, bitmap or not: its sizes are the ones the layout was
// made with. At any other density the face must scale, so a bitmap face gives
// way to its TrueType twin, and where the system has neither, to the
// substitute. The substitute's narrowing is left out: GDI narrows a font only
// by whole pixels of average width, which at these sizes is 15 % or more, not
// 5 %.
HFONT DesignedFont(const std::wstring& name, int height, int dpi, BYTE charset) {
  std::wstring face = name;
  if (dpi != 96) {
    if (const wchar_t* twin = ScalableTwin(name)) face = twin;
  }
  HFONT designed = MakeFont(face, MulDiv(height, dpi, 96), charset);
  if (designed && lstrcmpiW(FaceOf(designed).c_str(), face.c_str()) == 0 &&
      (dpi == 96 || IsScalable(designed))) {
    return designed;
  }
  const FontSubstitute* substitute = FindFontSubstitute(Narrow(name), height);
  if (!substitute) return designed;
  if (designed) DeleteObject(designed);
  const std::wstring family(substitute->family.begin(), substitute->family.end());
  return MakeFont(family, MulDiv(substitute->pixelSize, dpi, 96), charset);
}

void RegisterFormClass(WNDPROC Procedure) {
  if (formClass) return;
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.style = CS_DBLCLKS;
  cls.lpfnWndProc = Procedure;
  cls.hInstance = Instance();
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.lpszClassName = kFormClass;
  formClass = RegisterClassExW(&cls);
  if (!formClass) throw Exception("Cannot register the window class");
}

}  // namespace

int WindowDpi(HWND Window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && Window) {
    if (const UINT dpi = getDpiForWindow(Window)) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

RECT FrameForClient(RECT Client, DWORD Style, DWORD ExStyle, int Dpi) {
  using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  if (!(adjustForDpi && adjustForDpi(&Client, Style, FALSE, ExStyle, static_cast<UINT>(Dpi)))) {
    AdjustWindowRectEx(&Client, Style, FALSE, ExStyle);
  }
  return Client;
}

TObject::~TObject() = default;

// --- TWinControl ----------------------------------------------------------

TWinControl::TWinControl() = default;

TWinControl::TWinControl(TWinControl* Parent, const wchar_t* ClassName, DWORD Style,
                         DWORD ExStyle)
    : form_(Parent->Form()), parent_(Parent) {
  HWND window = CreateWindowExW(ExStyle, ClassName, L"", Style | WS_CHILD | WS_VISIBLE, 0, 0, 0,
                                0, Parent->Handle(), nullptr, Instance(), nullptr);
  if (!window) throw Exception("Cannot create a control window");
  if (!SetWindowSubclass(window, &ControlProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
    DestroyWindow(window);
    throw Exception("Cannot subclass a control window");
  }
  handle_ = window;
  form_->controls_.push_back(this);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
}

TWinControl::~TWinControl() {
  if (form_ && form_ != this) {
    auto& controls = form_->controls_;
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
    auto& order = form_->tabOrder_;
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    if (form_->activeControl_ == this) form_->activeControl_ = nullptr;
  }
  if (handle_) DestroyWindow(handle_);
  if (font_) DeleteObject(font_);
}

LRESULT CALLBACK TWinControl::FormProcedure(HWND Window, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_NCCREATE) {
    // The form passed itself at creation; from here on the window leads to it.
    auto* self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(L)->lpCreateParams);
    SetLastError(0);
    if (!SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self)) &&
        GetLastError() != 0) {
      return FALSE;  // the creation fails, and the form's constructor says so
    }
    self->handle_ = Window;
  }
  auto* self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  // The few messages before WM_NCCREATE (WM_GETMINMAXINFO) and after
  // WM_NCDESTROY are the system's alone.
  if (!self) return DefWindowProcW(Window, Msg, W, L);
  if (Msg == WM_NCDESTROY) {
    SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    self->handle_ = nullptr;
    return DefWindowProcW(Window, Msg, W, L);
  }
  return self->GuardedWndProc(Msg, W, L);
}

LRESULT CALLBACK TWinControl::ControlProcedure(HWND Window, UINT Msg, WPARAM W, LPARAM L, UINT_PTR,
                                               DWORD_PTR Data) {
  auto* self = reinterpret_cast<TWinControl*>(Data);
  if (Msg == WM_NCDESTROY) {
    RemoveWindowSubclass(Window, &ControlProcedure, kSubclassId);
    self->handle_ = nullptr;
    return DefSubclassProc(Window, Msg, W, L);
  }
  return self->GuardedWndProc(Msg, W, L);
}

LRESULT TWinControl::GuardedWndProc(UINT Msg, WPARAM W, LPARAM L) noexcept {
  // The system's code that called us cannot unwind a C++ exception: the form's
  // guard reports it, and the message counts as handled.
  LRESULT result = 0;
  Dispatch(form_, [&] { result = WndProc(Msg, W, L); });
  return result;
}

LRESULT TWinControl::Inherited(UINT Msg, WPARAM W, LPARAM L) {
  return ownClass_ ? DefWindowProcW(handle_, Msg, W, L) : DefSubclassProc(handle_, Msg, W, L);
}

LRESULT TWinControl::WndProc(UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case WM_COMMAND:
      // A control's notification goes to the control's own object.
      if (L != 0) {
        if (TWinControl* child = form_->ControlOf(reinterpret_cast<HWND>(L))) {
          child->Notified(HIWORD(W));
          return 0;
        }
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (const TWinControl* child = form_->ControlOf(reinterpret_cast<HWND>(L))) {
        return ChildColors(reinterpret_cast<HDC>(W), *child);
      }
      break;
    default: break;
  }
  return Inherited(Msg, W, L);
}

LRESULT TWinControl::ChildColors(HDC Context, const TWinControl& Child) {
  SetTextColor(Context, GetSysColor(Child.FontColor()));
  SetBkColor(Context, GetSysColor(Child.Color()));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(Child.Color()));
}

void TWinControl::Notified(UINT) {}

int TWinControl::Scale(int Pixels) const {
  return form_ ? MulDiv(Pixels, form_->dpi_, 96) : Pixels;
}

void TWinControl::SetBounds(int Left, int Top, int Width, int Height) {
  bounds_ = {Left, Top, Left + Width, Top + Height};
  SetWindowPos(handle_, nullptr, Scale(Left), Scale(Top), Scale(Width), Scale(Height),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::SetCaption(const std::string& Caption) {
  SetWindowTextW(handle_, Widen(Caption).c_str());
}

std::string TWinControl::Caption() const { return Narrow(WideText()); }

std::wstring TWinControl::WideText() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void TWinControl::SetFont(const std::string& Name, int Height, TColor FontColor, BYTE Charset) {
  fontName_ = Widen(Name);
  fontHeight_ = Height;
  fontColor_ = FontColor;
  fontCharset_ = Charset;
  RecreateFont();
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
}

void TWinControl::RecreateFont() {
  if (fontName_.empty()) return;
  HFONT font = DesignedFont(fontName_, fontHeight_, form_ ? form_->dpi_ : 96, fontCharset_);
  if (!font) throw Exception("Cannot create the font");
  if (font_) DeleteObject(font_);
  font_ = font;
}

HFONT TWinControl::FontHandle() const {
  if (font_) return font_;
  if (parent_) return parent_->FontHandle();
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

TColor TWinControl::Color() const {
  if (color_ != clDefault) return color_;
  return parent_ ? parent_->Color() : clBtnFace;
}

TColor TWinControl::FontColor() const {
  if (fontColor_ != clDefault) return fontColor_;
  return parent_ ? parent_->FontColor() : clWindowText;
}

void TWinControl::Rescale() {
  RecreateFont();
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
  if (parent_) {
    SetWindowPos(handle_, nullptr, Scale(bounds_.left), Scale(bounds_.top),
                 Scale(bounds_.right - bounds_.left), Scale(bounds_.bottom - bounds_.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// --- TForm ----------------------------------------------------------------

TForm::TForm(TObject*) {
  form_ = this;
  ownClass_ = true;
  RegisterFormClass(&FormProcedure);
  HWND window = CreateWindowExW(0, kFormClass, L"", WindowStyle(), 0, 0, 0, 0, nullptr, nullptr,
                                Instance(), static_cast<TWinControl*>(this));
  if (!window) throw Exception("Cannot create the window");
  dpi_ = WindowDpi(window);
  SetColor(clBtnFace);
}

TForm::~TForm() {
  // The controls go first, the last created first, while the window exists.
  while (!controls_.empty()) delete controls_.back();
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

DWORD TForm::WindowStyle() const {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
  if (borderIcons_ & biSystemMenu) style |= WS_SYSMENU;
  if (borderIcons_ & biMinimize) style |= WS_MINIMIZEBOX;
  if (borderIcons_ & biMaximize) style |= WS_MAXIMIZEBOX;
  return style;
}

SIZE TForm::OuterSize() const {
  const RECT client{0, 0, Scale(clientSize_.cx), Scale(clientSize_.cy)};
  const RECT frame = FrameForClient(client, WindowStyle(), 0, dpi_);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void TForm::SetClientSize(int Width, int Height) {
  clientSize_ = {Width, Height};
  const SIZE outer = OuterSize();
  SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetBorderIcons(unsigned Icons) {
  borderIcons_ = Icons;
  SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(WindowStyle()));
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (clientSize_.cx > 0) SetClientSize(clientSize_.cx, clientSize_.cy);
}

void TForm::SetIcon() {
  // Missing from a program built without the resource (a test): no icon then.
  auto load = [](int size) {
    return static_cast<HICON>(
        LoadImageW(Instance(), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  };
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
  bigIcon_ = load(GetSystemMetrics(SM_CXICON));
  smallIcon_ = load(GetSystemMetrics(SM_CXSMICON));
  if (bigIcon_) SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  if (smallIcon_) SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

TWinControl* TForm::ControlOf(HWND Window) const {
  if (!Window) return nullptr;
  for (TWinControl* control : controls_) {
    if (control->Handle() == Window) return control;
  }
  return nullptr;
}

void TForm::SetTabOrder(std::initializer_list<TWinControl*> Controls) { tabOrder_ = Controls; }

RECT TForm::Frame() const {
  RECT r{};
  GetWindowRect(Handle(), &r);
  return r;
}

int TForm::Left() const { return Frame().left; }
int TForm::Top() const { return Frame().top; }

void TForm::SetLeft(int Left) {
  SetWindowPos(Handle(), nullptr, Left, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetTop(int Top) {
  SetWindowPos(Handle(), nullptr, Left(), Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::Width() const {
  const RECT r = Frame();
  return r.right - r.left;
}

int TForm::Height() const {
  const RECT r = Frame();
  return r.bottom - r.top;
}

void TForm::SelectNext(TWinControl* Control, bool Forward) {
  TWinControl* next = NextTabStop(tabOrder_, Control, Forward, [](const TWinControl& c) {
    return c.TabStop() && IsWindowEnabled(c.Handle()) && IsWindowVisible(c.Handle());
  });
  if (next) ::SetFocus(next->Handle());
}

void TForm::Show(int ShowCommand) {
  ShowWindow(Handle(), ShowCommand);
  UpdateWindow(Handle());
}

void TForm::AdjustLabels() {
  for (TWinControl* control : controls_) {
    if (auto* label = dynamic_cast<TLabel*>(control)) label->AdjustBounds();
  }
}

void TForm::Loaded() {
  AdjustLabels();
  // Screen readers name a field after the static text just before it in the
  // z-order. The layout creates all the labels first, so each field is put
  // right after its own label; nothing overlaps, so nothing else changes.
  for (TWinControl* control : controls_) {
    auto* label = dynamic_cast<TLabel*>(control);
    if (label && label->FocusControl()) {
      SetWindowPos(label->FocusControl()->Handle(), label->Handle(), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // The first tab stop is the active control when the window first becomes
  // active, with its text selected, so the first character typed replaces it.
  for (TWinControl* control : tabOrder_) {
    if (control->TabStop()) {
      activeControl_ = control;
      if (auto* edit = dynamic_cast<TEdit*>(control)) edit->SelectAll();
      break;
    }
  }
}

void TForm::RescaleAll() {
  // Parents before children: a child without a font of its own takes its
  // parent's new one.
  TWinControl::Rescale();
  for (TWinControl* control : controls_) control->Rescale();
  AdjustLabels();
  InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TForm::WndProc(UINT Msg, WPARAM W, LPARAM L) {
  if (Application) Application->CheckSettingsMessage(Msg);
  switch (Msg) {
    case WM_GETMINMAXINFO:
      // The size is fixed: the border keeps its sizing look, but every drag,
      // Size command or request is held at the size the layout gives.
      if (clientSize_.cx > 0) {
        const SIZE outer = OuterSize();
        auto* info = reinterpret_cast<MINMAXINFO*>(L);
        info->ptMinTrackSize = {outer.cx, outer.cy};
        info->ptMaxTrackSize = {outer.cx, outer.cy};
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // Without the maximise button nothing maximises the window: not a
      // double click on the caption, nor a window manager's request.
      if ((W & 0xFFF0) == SC_MAXIMIZE && !(borderIcons_ & biMaximize)) return 0;
      break;
    case WM_SETFOCUS:
      // The window passes the focus on to its active control, as after a
      // message box or a restore from the taskbar.
      if (activeControl_ && activeControl_->Handle()) {
        ::SetFocus(activeControl_->Handle());
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing the main form ends the program; the window goes with it.
      if (Application && Application->MainForm == this) {
        Application->Terminate();
      } else {
        ShowWindow(Handle(), SW_HIDE);
      }
      return 0;
    case WM_ENDSESSION:
      if (W && Application && Application->MainForm == this) Application->Terminate();
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(W);
      RescaleAll();
      const RECT* suggested = reinterpret_cast<const RECT*>(L);
      const SIZE outer = OuterSize();
      SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, outer.cx, outer.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(W), &client, GetSysColorBrush(Color()));
      return 1;
    }
    default: break;
  }
  return TWinControl::WndProc(Msg, W, L);
}
