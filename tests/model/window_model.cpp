/*
 * Carries out the model's edits on a field's UTF-16 text, caret and anchor, moves the focus
 * between the three fields, and reruns the change handler with the exact reference arithmetic.
 * Changed turns the field's text into code-page bytes, parses and stores the coefficient, then
 * solves and decodes the solutions text.
 */
#include "tests/model/window_model.h"

#include <cstdio>

#include "core/code_page.h"
#include "tests/core/reference/exact_reference.h"

// Collapses the caret onto the selection's start; false when nothing is selected.
bool FieldModel::RemoveSelection() {
  if (!HasSelection()) return false;
  const int start = SelectionStart();
  text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(SelectionEnd() - start));
  MoveTo(start);
  return true;
}

// An empty insert still counts as an edit when it removed a selection.
bool FieldModel::Insert(const std::u16string& s) {
  const bool removed = RemoveSelection();
  if (s.empty()) return removed;
  text.insert(static_cast<std::size_t>(cursor), s);
  MoveTo(cursor + static_cast<int>(s.size()));
  return true;
}

bool FieldModel::Backspace() {
  if (RemoveSelection()) return true;
  if (cursor == 0) return false;
  // A character beyond the Basic Multilingual Plane goes whole.
  const int width = cursor >= 2 && IsLowSurrogate(text[cursor - 1]) && IsHighSurrogate(text[cursor - 2]) ? 2 : 1;
  text.erase(static_cast<std::size_t>(cursor - width), static_cast<std::size_t>(width));
  MoveTo(cursor - width);
  return true;
}

bool FieldModel::Delete() {
  if (RemoveSelection()) return true;
  if (cursor == Length()) return false;
  text.erase(static_cast<std::size_t>(cursor), 1);
  return true;
}

// Adding 2 modulo 3 steps back one field: from 0, Shift+Tab gives 2.
void WindowModel::Tab(bool forward) {
  focus = (focus + (forward ? 1 : 2)) % 3;
  fields[focus].SelectAll();
}

// Text that does not parse leaves the coefficient as it was but still solves again; an overflowing
// store returns before the coefficient or the solutions change.
bool WindowModel::Changed(int field) {
  const std::string bytes = EncodeCodePageText(fields[field].text);
  if (const auto value = ReferenceStrToFloat(bytes, '.')) {
    const auto stored = ReferenceStoreDouble(*value);
    if (!stored) return true;
    coefficient[field] = *stored;
  }
  const auto text = ReferenceSolve(coefficient[0], coefficient[1], coefficient[2], discriminant, x0,
                                   x1, x2, '.');
  if (!text) return true;
  solutions = DecodeCodePageText(*text);
  return false;
}


std::u16string RandomClipboardText(std::mt19937& random) {
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto ascii = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
  std::u16string clip;
  switch (pick(6)) {
    case 0: break;  // empty
    case 1: {
      // random() is below 2^32, so the value runs from -2e6 to about 2.29e6.
      const double value = static_cast<double>(random()) / 1000.0 - 2e6;
      char printed[40];
      std::snprintf(printed, sizeof printed, "%.*g", 1 + pick(17), value);
      clip = ascii(printed);
      break;
    }
    case 2: clip = ascii("1e" + std::to_string(300 + pick(20))); break;  // near overflow
    case 3: clip.assign(static_cast<std::size_t>(1000 + pick(9000)), static_cast<char16_t>(u'0' + pick(10))); break;
    case 4:  // any characters of the code page, controls included
      // Bytes 1 to 255, never 0; the loop adds 1 to 12 characters.
      for (int i = pick(12); i >= 0; --i) clip += DecodeCodePage(static_cast<unsigned char>(1 + pick(0xFF)));
      break;
    default: clip = u"\u22125\t\u4E00"; break;  // Unicode minus, tab, CJK
  }
  return clip;
}
