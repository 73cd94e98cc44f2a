// A model of the main window without a toolkit, for the monkey tests of both
// front ends: the three coefficient fields (text, caret, selection), which one
// has the focus, and what the change handler leaves in the equation state and
// the solutions field. The arithmetic is the exact slow reference, not the core
// the window uses.
//
// Texts are UTF-16, as both toolkits hold them; positions count UTF-16 units.
#pragma once

#include <algorithm>
#include <random>
#include <string>

struct FieldModel {
  std::u16string text = u"0";
  int cursor = 1;
  int anchor = 1;  // the selection runs between anchor and cursor

  int Length() const { return static_cast<int>(text.size()); }
  bool HasSelection() const { return anchor != cursor; }
  int SelectionStart() const { return std::min(anchor, cursor); }
  int SelectionEnd() const { return std::max(anchor, cursor); }
  void SelectAll() { anchor = 0, cursor = Length(); }
  void MoveTo(int position) { anchor = cursor = std::clamp(position, 0, Length()); }
  // Moves the caret and keeps the anchor, as Shift with a move key does.
  void ExtendTo(int position) { cursor = std::clamp(position, 0, Length()); }

  // Each returns true when the text changed: an edit.
  bool RemoveSelection();
  bool Insert(const std::u16string& s);  // replaces the selection
  bool Backspace();  // the selection, or the character left of the caret
  bool Delete();     // the selection, or the character right of the caret
};

struct WindowModel {
  FieldModel fields[3];
  int focus = 0;
  double coefficient[3] = {0, 0, 0};
  double discriminant = 0, x0 = 0, x1 = 0, x2 = 0;
  std::u16string solutions;

  WindowModel() { fields[0].SelectAll(); }  // the first field, its "0" selected

  // Tab (forward) or Shift+Tab: the next coefficient field, all selected. The
  // field left behind keeps its text; what its selection becomes is the
  // toolkit's business.
  void Tab(bool forward);

  // The change handler's work for the field: true when it overflows, which
  // shows the error box and leaves the equation as the overflow found it.
  bool Changed(int field);
};

// A random text for the clipboard: empty, a number printed with 1 to 17
// digits, a power of ten near the double's overflow, a long run of one digit,
// any characters of the code page (controls included), or a Unicode minus, a
// tab and a CJK character.
std::u16string RandomClipboardText(std::mt19937& random);
