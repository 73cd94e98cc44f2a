// Windows of our own over the Win32 API: the base every control and form
// shares, and the form, a top-level window built from a layout, placed and
// sized in the designed platform's terms.
//
// Every window of ours gets its messages through WndProc before the window
// class's own procedure: a form's window is of our own class, whose procedure
// finds its object from the window's creation, and each system control is
// subclassed as it is created. No C++ exception ever leaves a window
// procedure.
// Places and sizes are given in pixels at 96 per inch and scaled to the
// density of the screen the form is on.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// The base of every object that sends events: handlers receive their sender as
// one.
class TObject {
 public:
  virtual ~TObject();
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// The system colours the layout names; each follows the desktop's scheme.
enum TColor {
  clDefault = -1,  // the parent's
  clBtnFace = COLOR_BTNFACE,
  clWindow = COLOR_WINDOW,
  clWindowText = COLOR_WINDOWTEXT,
  clInfoBk = COLOR_INFOBK,
  clActiveCaption = COLOR_ACTIVECAPTION,
};

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

class TForm;

class TWinControl : public TObject {
 public:
  ~TWinControl() override;
  TWinControl(const TWinControl&) = delete;
  TWinControl& operator=(const TWinControl&) = delete;

  HWND Handle() const { return handle_; }
  TForm* Form() const { return form_; }

  // The designed place and size in the parent's client area.
  void SetBounds(int Left, int Top, int Width, int Height);

  // The window's text (Windows-1252), shown through UTF-16.
  void SetCaption(const std::string& Caption);
  std::string Caption() const;
  // The same text as the system holds it.
  std::wstring WideText() const;

  // A font of its own, by name and character height in pixels at 96 per
  // inch, with its colour; without one the control uses its parent's.
  void SetFont(const std::string& Name, int Height, TColor FontColor,
               BYTE Charset = DEFAULT_CHARSET);
  void SetColor(TColor Color) { color_ = Color; }
  HFONT FontHandle() const;
  TColor Color() const;
  TColor FontColor() const;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool TabStop) { tabStop_ = TabStop; }

  // A notification the parent received from this control (WM_COMMAND).
  virtual void Notified(UINT Code);
  // Places the window and sets its font again for the form's density.
  virtual void Rescale();

 protected:
  // A control: a child window of the system class ClassName, created at once
  // and subclassed.
  TWinControl(TWinControl* Parent, const wchar_t* ClassName, DWORD Style, DWORD ExStyle);
  // A form: its window is made by the form's own constructor.
  TWinControl();

  virtual LRESULT WndProc(UINT Msg, WPARAM W, LPARAM L);
  // The window class's own handling of a message.
  LRESULT Inherited(UINT Msg, WPARAM W, LPARAM L);
  // Design pixels to the form's pixels.
  int Scale(int Pixels) const;

  // The procedure of our own window class, and the subclass procedure of the
  // system's controls. Both run WndProc inside the guard.
  static LRESULT CALLBACK FormProcedure(HWND Window, UINT Msg, WPARAM W, LPARAM L);
  static LRESULT CALLBACK ControlProcedure(HWND Window, UINT Msg, WPARAM W, LPARAM L,
                                           UINT_PTR Id, DWORD_PTR Data);

  TForm* form_ = nullptr;

 private:
  // What a child's WM_CTLCOLOR* asks of its parent: its colours and brush.
  LRESULT ChildColors(HDC Context, const TWinControl& Child);
  void RecreateFont();
  LRESULT GuardedWndProc(UINT Msg, WPARAM W, LPARAM L) noexcept;

  HWND handle_ = nullptr;
  bool ownClass_ = false;  // a form's window, of our class, not a subclassed control
  TWinControl* parent_ = nullptr;
  RECT bounds_{};
  TColor color_ = clDefault;
  TColor fontColor_ = clDefault;
  std::wstring fontName_;
  int fontHeight_ = 0;
  BYTE fontCharset_ = DEFAULT_CHARSET;
  HFONT font_ = nullptr;
  bool tabStop_ = false;

  friend class TForm;
};

class TForm : public TWinControl {
 public:
  // Owner: the application object that destroys the form, or null.
  explicit TForm(TObject* Owner);
  ~TForm() override;

  // The layout's window properties.
  void SetClientSize(int Width, int Height);
  void SetBorderIcons(unsigned Icons);
  void SetIcon();  // the program's icon, the resource MAINICON
  void SetTabOrder(std::initializer_list<TWinControl*> Controls);

  // The control of this form whose window it is, or null.
  TWinControl* ControlOf(HWND Window) const;

  // The outer frame's place and size, in screen pixels.
  int Left() const;
  int Top() const;
  void SetLeft(int Left);
  void SetTop(int Top);
  int Width() const;
  int Height() const;

  // The pixels per inch the form is laid out for.
  int PixelsPerInch() const { return dpi_; }

  // The control that has, or gets back, the keyboard focus in this form.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* Control) { activeControl_ = Control; }
  // Moves the focus from Control to the next tab stop in tab order, or the
  // previous one, wrapping around.
  void SelectNext(TWinControl* Control, bool Forward);

  void Show(int ShowCommand);

 protected:
  // After the layout is loaded: the labels' sizes, the fields' order for
  // screen readers, and the first tab stop as the active control.
  void Loaded();

  LRESULT WndProc(UINT Msg, WPARAM W, LPARAM L) override;

 private:
  friend class TWinControl;
  DWORD WindowStyle() const;
  // The outer size that the client size gives at the form's density.
  SIZE OuterSize() const;
  RECT Frame() const;  // the outer frame on the screen
  void AdjustLabels();
  void RescaleAll();

  std::vector<TWinControl*> controls_;  // owned; destroyed last first
  std::vector<TWinControl*> tabOrder_;
  TWinControl* activeControl_ = nullptr;
  SIZE clientSize_{0, 0};
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  int dpi_ = 96;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
};

// The density of the screen under a window, and the frame for a client size,
// through the per-monitor functions where the system has them.
int WindowDpi(HWND Window);
RECT FrameForClient(RECT Client, DWORD Style, DWORD ExStyle, int Dpi);
