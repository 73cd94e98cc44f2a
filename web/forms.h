// Windows of our own in a web page: the base every control and the form
// share, and the form, a window drawn in the page from a layout, its places
// and sizes in CSS pixels (the designed pixels at 96 per inch).
//
// The page is the screen: GetSystemMetrics gives the viewport's size, and the
// page keeps the window centred in it as the viewport changes (scaled down as
// a whole where it does not fit), which is where the form's own centring puts
// it at creation.
#pragma once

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

// The system colours the layout names; the page's stylesheet gives each its
// colour (as CSS variables of the same name).
enum TColor { clDefault, clBtnFace, clWindow, clWindowText, clInfoBk, clActiveCaption };

// The character sets a layout's fonts name: the page's texts are Unicode, so
// they change nothing here.
enum TFontCharset { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1 };

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

// What a program asks its main window to be shown as. A page shows it.
enum { SW_SHOWNORMAL = 1, SW_SHOWMAXIMIZED = 3, SW_SHOWMINNOACTIVE = 7 };
enum { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };

// The viewport's width (SM_CXSCREEN) or height (SM_CYSCREEN) in CSS pixels.
int GetSystemMetrics(int Index);

class TForm;

class TWinControl : public TObject {
 public:
  ~TWinControl() override;
  TWinControl(const TWinControl&) = delete;
  TWinControl& operator=(const TWinControl&) = delete;

  int Handle() const { return handle_; }
  TForm* Form() const { return form_; }

  // The layout's name of the control, given to the element as its id.
  void SetName(const std::string& Name);

  // The designed place and size in the parent's client area.
  void SetBounds(int Left, int Top, int Width, int Height);

  // The text the control shows (Windows-1252).
  void SetCaption(const std::string& Caption);

  // A font of its own, by name and character height in pixels, with its
  // colour; a designed font the page lacks is drawn in its substitute
  // (form/designed_fonts.h). Without one the control uses its parent's.
  void SetFont(const std::string& Name, int Height, TColor FontColor, TFontCharset Charset);
  void SetColor(TColor Color);

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool TabStop);

 protected:
  // A control: an element of Kind (web/dom.h) in the parent, made at once,
  // whose events go to this object.
  TWinControl(TWinControl* Parent, int Kind);
  // A form: its element is made by the form's own constructor.
  TWinControl();

  // The width of the font the control shows its text in, its own or its
  // parent's, in percent of the font's normal width.
  int Stretch() const;

  TForm* form_ = nullptr;
  int handle_ = 0;

 private:
  TWinControl* parent_ = nullptr;
  bool ownFont_ = false;
  int stretch_ = 100;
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
  void SetBorderIcons(unsigned Icons);  // a page has no caption buttons
  void SetIcon();                       // the program's icon, in the caption bar
  void SetTabOrder(std::initializer_list<TWinControl*> Controls);

  // The outer frame's place and size in CSS pixels: a 4-pixel border and a
  // 19-pixel caption around the client area. The page keeps the window
  // centred, so SetLeft and SetTop change nothing of its place.
  int Left() const;
  int Top() const;
  void SetLeft(int) {}
  void SetTop(int) {}
  int Width() const;
  int Height() const;

  // The control that has, or gets back, the keyboard focus in this form.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* Control) { activeControl_ = Control; }
  // Moves the focus from Control to the next tab stop in tab order, or the
  // previous one, wrapping around.
  void SelectNext(TWinControl* Control, bool Forward);

  // Shows the window with the focus in its active control.
  void Show(int ShowCommand);

 protected:
  // After the layout is loaded: the labels' sizes and the fields they name,
  // and the first tab stop as the active control with its text selected.
  void Loaded();

 private:
  friend class TWinControl;

  std::vector<TWinControl*> controls_;  // owned; destroyed last first
  std::vector<TWinControl*> tabOrder_;
  TWinControl* activeControl_ = nullptr;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};
