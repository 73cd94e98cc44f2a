// The window model of tests/model for the web page's monkey test: built by
// emscripten into a node module, so that the page is checked against the same
// model, the same random generator and the same clipboard texts as the two
// desktop windows.
#include <emscripten/bind.h>

#include <random>
#include <string>

#include "tests/model/window_model.h"

namespace {

// The model with its generator: the script asks it for every random choice.
class Monkey {
 public:
  explicit Monkey(unsigned seed) : random_(seed) {}

  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::u16string ClipboardText() { return RandomClipboardText(random_); }

  int Focus() const { return model_.focus; }
  std::u16string Text(int i) const { return model_.fields[i].text; }
  int SelectionStart(int i) const { return model_.fields[i].SelectionStart(); }
  int SelectionEnd(int i) const { return model_.fields[i].SelectionEnd(); }
  // The caret's end of a field's selection: true when it is the start.
  bool CaretAtStart(int i) const { return model_.fields[i].cursor < model_.fields[i].anchor; }
  std::u16string Solutions() const { return model_.solutions; }

  // The focused field's edits: each returns true when the text changed.
  bool Insert(const std::u16string& s) { return Field().Insert(s); }
  bool Backspace() { return Field().Backspace(); }
  bool Delete() { return Field().Delete(); }
  // Moves: to a place, with Shift keeping the anchor.
  void Move(int position, bool extend) {
    if (extend) {
      Field().ExtendTo(position);
    } else {
      Field().MoveTo(position);
    }
  }
  int Cursor() { return Field().cursor; }
  int Length() { return Field().Length(); }
  bool HasSelection() { return Field().HasSelection(); }
  // A field's selection as the page has it, for the fields the model leaves
  // to the toolkit (those not yet entered).
  void SetSelection(int i, int anchor, int cursor) {
    model_.fields[i].anchor = anchor;
    model_.fields[i].cursor = cursor;
  }
  // What an undo did, taken from the page: the page keeps one undo history
  // for all its fields, and the field it changes takes the focus.
  void Adopt(int i, const std::u16string& text, int anchor, int cursor) {
    model_.focus = i;
    model_.fields[i].text = text;
    SetSelection(i, anchor, cursor);
  }
  void Tab(bool forward) { model_.Tab(forward); }
  // The change handler's work on the focused field: true on an overflow.
  bool Changed() { return model_.Changed(model_.focus); }

 private:
  FieldModel& Field() { return model_.fields[model_.focus]; }

  std::mt19937 random_;
  WindowModel model_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(window_model) {
  emscripten::class_<Monkey>("Monkey")
      .constructor<unsigned>()
      .function("pick", &Monkey::Pick)
      .function("clipboardText", &Monkey::ClipboardText)
      .function("focus", &Monkey::Focus)
      .function("text", &Monkey::Text)
      .function("selectionStart", &Monkey::SelectionStart)
      .function("selectionEnd", &Monkey::SelectionEnd)
      .function("caretAtStart", &Monkey::CaretAtStart)
      .function("solutions", &Monkey::Solutions)
      .function("insert", &Monkey::Insert)
      .function("backspace", &Monkey::Backspace)
      .function("delete", &Monkey::Delete)
      .function("move", &Monkey::Move)
      .function("cursor", &Monkey::Cursor)
      .function("length", &Monkey::Length)
      .function("hasSelection", &Monkey::HasSelection)
      .function("setSelection", &Monkey::SetSelection)
      .function("adopt", &Monkey::Adopt)
      .function("tab", &Monkey::Tab)
      .function("changed", &Monkey::Changed);
}
