// Forms: top-level windows built from a layout, placed and sized in the designed
// platform's terms, and the screen they are placed on.
#pragma once

#include <QWidget>

// The base of every object that sends events: handlers receive their sender as
// one. On Qt it is the toolkit's own object.
using TObject = QObject;

// The primary screen, in logical pixels (96 per inch at a scale of 1).
class TScreen {
 public:
  int Width() const;
  int Height() const;
};
extern TScreen* Screen;

enum { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };

// The show requests a program may be started with. Linux passes none, so a
// program starts with SW_SHOWNORMAL; a test may set another.
enum { SW_SHOWNORMAL = 1, SW_SHOWMAXIMIZED = 3, SW_SHOWMINNOACTIVE = 7 };
// The primary screen's width (SM_CXSCREEN) or height (SM_CYSCREEN); 0 otherwise.
int GetSystemMetrics(int Index);

// A top-level window.
class TForm : public QWidget {
  Q_OBJECT

 public:
  // Owner: the application object that destroys the form, or null.
  explicit TForm(TObject* Owner);

  // The outer frame's place and size. Until a window manager has framed the
  // window, its size is the one the designed frame gives: a 4-pixel sizing
  // border on each side and a 19-pixel caption bar.
  int Left() const;
  int Top() const;
  void SetLeft(int Left);
  void SetTop(int Top);
  int Width() const;
  int Height() const;

 protected:
  // After the layout is loaded: the designed fonts, colours, border icons and
  // the labels' sizes, and the first field in tab order as the active control.
  void Loaded();

  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void ApplyAppearance();
};
