#include "controls.h"

#include "core/code_page.h"
#include "dom.h"
#include "form/field_characters.h"

// --- TEdit ----------------------------------------------------------------

TEdit::TEdit(TWinControl* Parent) : TWinControl(Parent, domEdit) {
  SetColor(clWindow);
  SetTabStop(true);
}

std::string TEdit::Text() const {
  std::u16string text(64, u'\0');
  for (;;) {
    const int length = dom_get_text(handle_, text.data(), static_cast<int>(text.size()));
    if (length <= static_cast<int>(text.size())) {
      text.resize(static_cast<std::size_t>(length));
      return EncodeCodePageText(text);
    }
    text.assign(static_cast<std::size_t>(length), u'\0');
  }
}

void TEdit::SetText(const std::string& Text) {
  if (Text == this->Text()) return;
  const std::u16string text = DecodeCodePageText(Text);
  dom_set_text(handle_, text.data(), static_cast<int>(text.size()));
  // Set by the program, the text sends no input event of the page's.
  Edited();
}

bool TEdit::ReadOnly() const { return dom_read_only(handle_) != 0; }
void TEdit::SetReadOnly(bool ReadOnly) { dom_set_read_only(handle_, ReadOnly); }

void TEdit::SelectAll() { dom_select_all(handle_); }
void TEdit::CopyToClipboard() { dom_edit_command(handle_, domCopy, nullptr, 0); }
void TEdit::PasteFromClipboard() { dom_paste(handle_); }
void TEdit::CutToClipboard() { dom_edit_command(handle_, domCut, nullptr, 0); }
void TEdit::Undo() { dom_edit_command(handle_, domUndo, nullptr, 0); }
void TEdit::DeleteLeft() { dom_edit_command(handle_, domDeleteLeft, nullptr, 0); }

void TEdit::InsertCharacter(char Code) {
  const char16_t unit = DecodeCodePage(static_cast<unsigned char>(Code));
  dom_edit_command(handle_, domInsert, &unit, 1);
}

void TEdit::Typed(char16_t Unit) {
  // A character beyond the code page (a half of a surrogate pair among them)
  // is dropped unseen.
  const auto code = EncodeCodePage(Unit);
  if (!code) return;
  {
    struct Nesting {
      int& depth;
      explicit Nesting(int& d) : depth(d) { ++depth; }
      ~Nesting() { --depth; }
    } nesting(depth_);
    char key = *code;
    if (OnKeyPress) OnKeyPress(this, key);
    if (key != 0) ProcessCharacter(*this, key);
  }
  // The browser reports an edit it carries out for us as it makes it: the
  // change runs once the character has been handled.
  if (depth_ == 0 && changed_) {
    changed_ = false;
    Changed();
  }
}

void TEdit::Edited() {
  if (depth_ > 0) {
    changed_ = true;
  } else {
    Changed();
  }
}

void TEdit::Focused(bool ByPointer) {
  // Entering the field other than by a click selects its text; the focus
  // coming back to the same field (after the error box) selects nothing.
  if (Form()->ActiveControl() == this) return;
  Form()->SetActiveControl(this);
  if (!ByPointer) SelectAll();
}

void TEdit::Changed() {
  if (OnChange) OnChange(this);
}

// --- TLabel ---------------------------------------------------------------

TLabel::TLabel(TWinControl* Parent) : TWinControl(Parent, domLabel) {}

void TLabel::AdjustBounds() { dom_label_fit(handle_, wordWrap_, Stretch()); }

// --- TGroupBox ------------------------------------------------------------

TGroupBox::TGroupBox(TWinControl* Parent) : TWinControl(Parent, domGroupBox) {}
