/*
 * Each control's constructor makes its page element in its parent's element and joins its form's
 * list, which owns it; the form frees that list, newest first. Fonts, colours and text go straight
 * to the page: colours by name for the stylesheet, designed fonts through their substitutes.
 * Loaded must run after the layout is built, to fit the labels and pick the first active control.
 */
#include "forms.h"

#include "controls.h"
#include "core/code_page.h"
#include "dom.h"
#include "form/designed_fonts.h"
#include "form/tab_order.h"

namespace {

// The frame the page draws around a form's client area.
constexpr int kBorder = 4;
// Width and Height add these to the client size: a 300 by 200 client area gives a 308 by 227
// window.
constexpr int kCaption = 19;

// The page's stylesheet uses each colour's enumerator name; clDefault and any value not listed
// give "clDefault".
const char* ColorName(TColor Color) {
  switch (Color) {
    case clBtnFace: return "clBtnFace";
    case clWindow: return "clWindow";
    case clWindowText: return "clWindowText";
    case clInfoBk: return "clInfoBk";
    case clActiveCaption: return "clActiveCaption";
    case clDefault: break;
  }
  return "clDefault";
}

}  // namespace

TObject::~TObject() = default;

// SM_CYSCREEN asks the page for the viewport's height (1); every other index asks for its width
// (0).
int GetSystemMetrics(int Index) { return dom_viewport(Index == SM_CYSCREEN ? 1 : 0); }

// --- TWinControl ------------------------------------------------------------

TWinControl::TWinControl() = default;

// A control belongs to its parent's form, so Parent must not be null; the form's list takes
// ownership.
TWinControl::TWinControl(TWinControl* Parent, int Kind) : form_(Parent->form_), parent_(Parent) {
  handle_ = dom_control_create(Parent->handle_, Kind, this);
  form_->controls_.push_back(this);
}

TWinControl::~TWinControl() {
  // A handle of 0 names no element, so nothing is destroyed for it.
  if (handle_) dom_destroy(handle_);
}

void TWinControl::SetName(const std::string& Name) {
  dom_set_id(handle_, Name.c_str());
}

void TWinControl::SetBounds(int Left, int Top, int Width, int Height) {
  dom_set_bounds(handle_, Left, Top, Width, Height);
}

void TWinControl::SetCaption(const std::string& Caption) {
  const std::u16string text = DecodeCodePageText(Caption);
  dom_set_text(handle_, text.data(), static_cast<int>(text.size()));
}

void TWinControl::SetFont(const std::string& Name, int Height, TColor FontColor, TFontCharset) {
  // With a substitute, its family, pixel size and width are used; otherwise the designed name and
  // height pass as they are, at 100% width.
  const FontSubstitute* substitute = FindFontSubstitute(Name, Height);
  const std::string family = substitute ? std::string(substitute->family) : Name;
  ownFont_ = true;
  stretch_ = substitute ? substitute->stretch : 100;
  dom_set_font(handle_, family.c_str(), substitute ? substitute->pixelSize : Height,
               ColorName(FontColor));
}

// Walks up the parents to the nearest one with its own font; with none up to the form, 100.
int TWinControl::Stretch() const {
  if (ownFont_) return stretch_;
  return parent_ ? parent_->Stretch() : 100;
}

void TWinControl::SetColor(TColor Color) { dom_set_color(handle_, ColorName(Color)); }

void TWinControl::SetTabStop(bool TabStop) {
  tabStop_ = TabStop;
  dom_set_tab_stop(handle_, TabStop);
}

// --- TForm -----------------------------------------------------------------

TForm::TForm(TObject*) {
  form_ = this;
  handle_ = dom_form_create();
}

// Deleting from the back frees each child before the parent made ahead of it.
TForm::~TForm() {
  while (!controls_.empty()) {
    delete controls_.back();
    controls_.pop_back();
  }
}

void TForm::SetClientSize(int Width, int Height) {
  clientWidth_ = Width;
  clientHeight_ = Height;
  // The outer size is computed from the client size just stored.
  dom_form_size(handle_, Width, Height, this->Width(), this->Height());
}

void TForm::SetBorderIcons(unsigned) {}

void TForm::SetIcon() { dom_set_icon(handle_, "icons/tarvelin-32.png"); }

void TForm::SetTabOrder(std::initializer_list<TWinControl*> Controls) {
  tabOrder_.assign(Controls.begin(), Controls.end());
}

int TForm::Left() const { return dom_frame_left(handle_); }
int TForm::Top() const { return dom_frame_top(handle_); }
int TForm::Width() const { return clientWidth_ + 2 * kBorder; }
int TForm::Height() const { return clientHeight_ + kCaption + 2 * kBorder; }

void TForm::SelectNext(TWinControl* Control, bool Forward) {
  TWinControl* next =
      NextTabStop(tabOrder_, Control, Forward, [](const TWinControl& c) { return c.TabStop(); });
  // With no tab stop to move to, the focus stays where it is.
  if (next) dom_focus(next->Handle());
}

void TForm::Show(int) {
  dom_show(handle_);
  if (activeControl_) dom_focus(activeControl_->Handle());
}

void TForm::Loaded() {
  // Labels are fitted only now, once their text, font and width are set.
  for (TWinControl* control : controls_) {
    if (auto* label = dynamic_cast<TLabel*>(control)) {
      label->AdjustBounds();
      if (label->FocusControl()) dom_label_for(label->Handle(), label->FocusControl()->Handle());
    }
  }
  // The first tab stop is the active control when the window is shown, with
  // its text selected, so the first character typed replaces it.
  for (TWinControl* control : tabOrder_) {
    if (control->TabStop()) {
      activeControl_ = control;
      if (auto* edit = dynamic_cast<TEdit*>(control)) edit->SelectAll();
      break;
    }
  }
}
