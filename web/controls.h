// The controls the window is made of, on the page's own elements: an edit
// field (<input>) with the keyboard events of the designed platform, a label
// that sizes itself to its text, a group box (<fieldset>).
#pragma once

#include <string>

#include "forms.h"

// A single-line edit field whose typed characters pass through OnKeyPress
// first.
//
// Every character the keyboard produces for the field reaches OnKeyPress as
// its Windows-1252 byte (a character the code page lacks is dropped unseen):
// Backspace 8, Ctrl+Backspace 127, Enter 13, Ctrl+Enter 10, Escape 27, and
// Ctrl with A, C, H, V, X, Y or Z their codes 1 to 26 (the browser keeps its
// own shortcuts on the other letters: they do not edit the field). A handler
// that sets Key to 0 discards the character: nothing at all happens. Any
// other Key is carried out as form/field_characters.h says, rather than by
// the browser, which does not do the same.
//
// Keys that produce no character (Delete, arrows, Home, End, Shift+Insert,
// Shift+Delete, Ctrl+Insert), the context menu, drag and drop act unfiltered.
// The browser keeps one undo history for the whole page: the context menu's
// Undo in one field may undo the last edit of another, which then gets the
// focus and reports its change. An empty paste where nothing is selected is
// no edit.
// Tab and Shift+Tab move the focus among the form's tab stops, round and
// round, and never reach OnKeyPress.
//
// OnChange runs once after each edit, synchronously; and after a SetText that
// changes the text. It runs for no edit made before it is bound.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TWinControl* Parent);

  std::string Text() const;               // Windows-1252
  void SetText(const std::string& Text);  // runs OnChange only when the text differs
  bool ReadOnly() const;
  void SetReadOnly(bool ReadOnly);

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

  // The page's events for the field (web/dom.js, through web/events.cpp).
  void Typed(char16_t Unit);  // a character the keyboard produced for the field
  void Edited();              // the field's input event: its text changed
  void Focused(bool ByPointer);

 private:
  void Changed();

  int depth_ = 0;         // typed characters of this field being handled, nested
  bool changed_ = false;  // the text changed during them
};

enum TAlignment { taLeftJustify, taCenter };

// A caption that takes the size of its text in its font (the layout's
// AutoSize): its top-left corner stays. A word-wrapped label keeps its width
// and takes the height its text needs.
class TLabel : public TWinControl {
 public:
  explicit TLabel(TWinControl* Parent);

  void SetWordWrap(bool WordWrap) { wordWrap_ = WordWrap; }
  // A label as wide as its text shows it the same whatever its alignment.
  void SetAlignment(TAlignment) {}
  // The field this label names, for screen readers: the page's <label for>.
  void SetFocusControl(TWinControl* Control) { focusControl_ = Control; }
  TWinControl* FocusControl() const { return focusControl_; }

  void AdjustBounds();

 private:
  bool wordWrap_ = false;
  TWinControl* focusControl_ = nullptr;
};

// A framed box whose top edge carries its caption (its <legend>), 8 pixels from
// the left edge; the frame's top line runs at half the caption's text height.
// Its children are placed from its own top-left corner.
class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TWinControl* Parent);
};
