#include "controls.h"

#include "core/code_page.h"
#include "form/field_characters.h"
#include "text.h"

namespace {

bool KeyDown(int key) { return GetKeyState(key) < 0; }

// The key a character message came from, by its scan code.
UINT KeyOfCharacter(LPARAM L) {
  const UINT scan = (static_cast<UINT>(L) >> 16) & 0xFF;
  return MapVirtualKeyW(scan, MAPVK_VSC_TO_VK);
}

}  // namespace

// --- TEdit ----------------------------------------------------------------

TEdit::TEdit(TWinControl* Parent)
    : TWinControl(Parent, L"EDIT", ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE) {
  SetColor(clWindow);
  SetTabStop(true);
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);  // no length limit
}

std::string TEdit::Text() const { return Caption(); }

void TEdit::SetText(const std::string& Text) {
  if (Text == this->Text()) return;
  SendMessageW(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(Text).c_str()));
  // No one types into a read-only field and it never has the focus while its
  // text changes, so without this a screen reader says nothing of it.
  liveRegion_.Changed();
}

bool TEdit::ReadOnly() const { return (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0; }

void TEdit::SetReadOnly(bool ReadOnly) {
  SendMessageW(Handle(), EM_SETREADONLY, ReadOnly, 0);
  if (ReadOnly) {
    liveRegion_.Enable(Handle());
  } else {
    liveRegion_.Clear();
  }
}

void TEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

void TEdit::Notified(UINT Code) {
  if (Code != EN_CHANGE) return;
  // The system control may report one edit as several changes (Wine does so
  // for an undo): within a message to this field they count once, when it
  // has been handled.
  if (depth_ > 0) {
    changed_ = true;
  } else {
    Changed();
  }
}

void TEdit::Changed() {
  if (OnChange) OnChange(this);
}

LRESULT TEdit::WndProc(UINT Msg, WPARAM W, LPARAM L) {
  struct Nesting {
    TEdit* edit;
    explicit Nesting(TEdit* e) : edit(e) { ++edit->depth_; }
    ~Nesting() { --edit->depth_; }
  };
  LRESULT result = 0;
  {
    Nesting nesting(this);
    switch (Msg) {
      case WM_KEYDOWN:
        if (W == VK_TAB && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
          Form()->SelectNext(this, !KeyDown(VK_SHIFT));
          return 0;
        }
        // Ctrl+A is a character (1) for the key filter to see; Wine's control
        // would select all on the key itself, and report a change.
        if (W == 'A' && KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) return 0;
        result = Inherited(Msg, W, L);
        break;
      case WM_CHAR: {
        const auto unit = static_cast<wchar_t>(W);
        const UINT key = KeyOfCharacter(L);
        if (key == VK_TAB && unit == L'\t') return 0;  // the focus has moved already
        char code = 0;
        if (key == VK_BACK && (unit == 8 || unit == 127)) {
          // Windows gives 127 for Ctrl+Backspace; Wine gives 8 with Ctrl down.
          code = KeyDown(VK_CONTROL) ? '\x7F' : '\b';
        } else if (IsHighSurrogate(static_cast<char16_t>(unit)) || IsLowSurrogate(static_cast<char16_t>(unit))) {
          return 0;  // beyond the code page: dropped unseen
        } else if (const auto byte = EncodeCodePage(static_cast<char16_t>(unit))) {
          code = *byte;
        } else {
          return 0;  // not in the code page: dropped unseen
        }
        const char kept = Filter(code);
        if (kept != 0) ProcessCharacter(*this, kept);
        break;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        leftClick_ = true;
        result = Inherited(Msg, W, L);
        leftClick_ = false;
        break;
      case WM_SETFOCUS:
        // Entering the field other than by a left click selects its text; the
        // window getting the focus back to the same field selects nothing.
        if (Form()->ActiveControl() != this) {
          Form()->SetActiveControl(this);
          if (!leftClick_) SelectAll();
        }
        result = Inherited(Msg, W, L);
        break;
      case WM_SETTEXT:
        result = Inherited(Msg, W, L);
        changed_ = true;
        break;
      case WM_GETOBJECT:
        liveRegion_.Asked();
        result = Inherited(Msg, W, L);
        break;
      case WM_DESTROY:
        liveRegion_.Clear();
        result = Inherited(Msg, W, L);
        break;
      default: result = Inherited(Msg, W, L); break;
    }
  }
  if (depth_ == 0 && changed_) {
    changed_ = false;
    Changed();
  }
  return result;
}

char TEdit::Filter(char Code) {
  char key = Code;
  if (OnKeyPress) OnKeyPress(this, key);
  return key;
}

void TEdit::CopyToClipboard() { SendMessageW(Handle(), WM_COPY, 0, 0); }
void TEdit::PasteFromClipboard() { SendMessageW(Handle(), WM_PASTE, 0, 0); }
void TEdit::CutToClipboard() { SendMessageW(Handle(), WM_CUT, 0, 0); }
void TEdit::Undo() { SendMessageW(Handle(), WM_UNDO, 0, 0); }

void TEdit::InsertCharacter(char Code) {
  const wchar_t text[2] = {static_cast<wchar_t>(DecodeCodePage(static_cast<unsigned char>(Code))), 0};
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

void TEdit::DeleteLeft() {
  DWORD start = 0, end = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == end) {
    if (start == 0) return;
    // A pasted character beyond the Basic Multilingual Plane goes whole.
    const std::wstring text = WideText();
    start -= 1;
    if (start > 0 && start < text.size() && IsLowSurrogate(static_cast<char16_t>(text[start])) && IsHighSurrogate(static_cast<char16_t>(text[start - 1]))) {
      start -= 1;
    }
    SendMessageW(Handle(), EM_SETSEL, start, end);
  }
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
}

// --- TLabel ---------------------------------------------------------------

TLabel::TLabel(TWinControl* Parent) : TWinControl(Parent, L"STATIC", SS_LEFTNOWORDWRAP, 0) {}

void TLabel::SetWordWrap(bool WordWrap) {
  wordWrap_ = WordWrap;
  UpdateStyle();
}

void TLabel::SetAlignment(TAlignment Alignment) {
  alignment_ = Alignment;
  UpdateStyle();
}

void TLabel::UpdateStyle() {
  LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
  if (alignment_ == taCenter) {
    style |= SS_CENTER;
  } else {
    style |= wordWrap_ ? SS_LEFT : SS_LEFTNOWORDWRAP;
  }
  SetWindowLongPtrW(Handle(), GWL_STYLE, style);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TLabel::AdjustBounds() {
  const std::wstring text = WideText();
  RECT area{0, 0, 0, 0};
  RECT window;
  GetWindowRect(Handle(), &window);
  area.right = window.right - window.left;
  HDC context = GetDC(Handle());
  if (!context) return;
  const HGDIOBJ old = SelectObject(context, FontHandle());
  DrawTextW(context, text.empty() ? L" " : text.c_str(), -1, &area,
            DT_CALCRECT | DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(context, old);
  ReleaseDC(Handle(), context);
  const int width = wordWrap_ ? window.right - window.left : area.right - area.left;
  SetWindowPos(Handle(), nullptr, 0, 0, width, area.bottom - area.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- TGroupBox ------------------------------------------------------------

TGroupBox::TGroupBox(TWinControl* Parent)
    : TWinControl(Parent, L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS, 0) {}

LRESULT TGroupBox::WndProc(UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case WM_PAINT: {
      // Drawn here rather than by the system, whose themed box ignores the
      // caption's colour and places the frame by its own rules.
      PAINTSTRUCT paint;
      HDC context = BeginPaint(Handle(), &paint);
      Paint(context);
      EndPaint(Handle(), &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return TWinControl::WndProc(Msg, W, L);
  }
}

void TGroupBox::Paint(HDC Context) {
  RECT box;
  GetClientRect(Handle(), &box);
  FillRect(Context, &box, GetSysColorBrush(Color()));
  const HGDIOBJ old = SelectObject(Context, FontHandle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(Context, &metrics);
  RECT frame = box;
  frame.top += metrics.tmHeight / 2;
  DrawEdge(Context, &frame, EDGE_ETCHED, BF_RECT);
  const std::wstring caption = WideText();
  if (!caption.empty()) {
    SetTextColor(Context, GetSysColor(FontColor()));
    SetBkColor(Context, GetSysColor(Color()));
    SetBkMode(Context, OPAQUE);
    TextOutW(Context, Scale(8), 0, caption.c_str(), static_cast<int>(caption.size()));
  }
  SelectObject(Context, old);
}
