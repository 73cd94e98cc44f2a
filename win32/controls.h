// The controls the window is made of, on the system's own controls: an edit
// field with the keyboard events of the designed platform, a label that sizes
// itself to its text, a group box.
#pragma once

#include <string>

#include "forms.h"
#include "live_region.h"

// A single-line edit field (the system's EDIT control) whose typed characters
// pass through OnKeyPress first.
//
// Every character the keyboard produces for the field reaches OnKeyPress as
// its Windows-1252 byte (a character the code page lacks is dropped unseen):
// Backspace 8, Ctrl+Backspace 127, Enter 13, Ctrl+Enter 10, Escape 27, Ctrl
// with a letter 1 to 26. A handler that sets Key to 0 discards the character:
// nothing at all happens. Any other Key is carried out as
// form/field_characters.h says rather than by the system control, which does
// not do the same on every system (Wine's ignores Ctrl+H).
//
// Keys that produce no character (Delete, arrows, Home, End, Shift+Insert,
// Shift+Delete, Ctrl+Insert) and the context menu act unfiltered. Tab and
// Shift+Tab move the focus and never reach OnKeyPress.
//
// OnChange runs once after each edit, synchronously, however many change
// notifications the system control sends for it; and after a SetText that
// changes the text. It runs for no edit made before it is bound.
//
// A read-only field is a live region for screen readers: each SetText that
// changes its text tells them once, and one that changes nothing is silent.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TWinControl* Parent);

  std::string Text() const;               // Windows-1252
  void SetText(const std::string& Text);  // runs OnChange only when the text differs
  bool ReadOnly() const;
  void SetReadOnly(bool ReadOnly);
  // What the system answered to the live-region annotation of a read-only
  // field, made when an accessibility client first asks for the field
  // (E_PENDING until then; Wine 8: E_NOTIMPL, and the field is announced all
  // the same).
  HRESULT LiveRegionAnnotation() const { return liveRegion_.Annotation(); }

  // The primitive edits of a typed character (form/field_characters.h).
  void SelectAll();
  void CopyToClipboard();
  void PasteFromClipboard();
  void CutToClipboard();
  void Undo();
  void DeleteLeft();
  void InsertCharacter(char Code);

  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnChange;

  void Notified(UINT Code) override;

 protected:
  LRESULT WndProc(UINT Msg, WPARAM W, LPARAM L) override;

 private:
  // Runs OnKeyPress for one character; returns the Key it left (0: discarded).
  char Filter(char Code);
  void Changed();

  int depth_ = 0;         // messages of this field being handled, nested
  bool changed_ = false;  // the text changed during them
  bool leftClick_ = false;
  TLiveRegion liveRegion_;
};

enum TAlignment { taLeftJustify, taCenter };

// A caption that takes the size of its text in its font (the layout's
// AutoSize): its top-left corner stays. A word-wrapped label keeps its width
// and takes the height its text needs.
class TLabel : public TWinControl {
 public:
  explicit TLabel(TWinControl* Parent);

  void SetWordWrap(bool WordWrap);
  void SetAlignment(TAlignment Alignment);
  // The control this label names, for screen readers.
  void SetFocusControl(TWinControl* Control) { focusControl_ = Control; }
  TWinControl* FocusControl() const { return focusControl_; }

  void AdjustBounds();

 private:
  void UpdateStyle();

  bool wordWrap_ = false;
  TAlignment alignment_ = taLeftJustify;
  TWinControl* focusControl_ = nullptr;
};

// A framed box whose top edge carries its caption, 8 pixels from the left
// edge; the frame's top line runs at half the caption's text height. Its
// children are placed from its own top-left corner.
class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TWinControl* Parent);

 protected:
  LRESULT WndProc(UINT Msg, WPARAM W, LPARAM L) override;

 private:
  void Paint(HDC Context);
};
