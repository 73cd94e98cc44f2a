// What users really paste into a coefficient field of the Windows window, by
// Shift+Insert over the selected text: what the field then shows, what it
// hands to the core (Windows-1252), the coefficient, the error boxes, and
// that Backspace then takes one character (a surrogate pair whole).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application.h"
#include "form/tarvelin.h"
#include "shown_form.h"
#include "win32_test_support.h"

namespace {

class PasteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = ShownMainForm(application);
    field = form->aEdit->Handle();
    TypeText(field, L"3");  // a = 3: a paste that does not convert leaves it so
  }
  void TearDown() override {
    form.reset();
    Pump();
  }
  // Selects the whole field and pastes Clip over it; returns the boxes it showed.
  int PasteOverAll(const std::wstring& Clip) {
    SetClipboardText(Clip);
    PressKey(field, VK_HOME);
    PressKey(field, VK_END, kShift);
    return WithBoxesDismissed([&] { PressKey(field, VK_INSERT, kShift); }, 10).count;
  }

  TApplication application;
  std::unique_ptr<TTarvelin> form;
  HWND field = nullptr;
};

struct PasteCase {
  const char* name;
  std::wstring clip;
  std::wstring shown;       // the field's text, as the system holds it
  std::string bytes;        // what the field hands to the core
  double a;                 // the coefficient afterwards (3: unchanged)
  int boxes;
  std::wstring afterBackspace;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class BadPasteTest : public PasteTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(BadPasteTest, FieldAndCoefficientAsDesigned) {
  const PasteCase& c = GetParam();
  EXPECT_EQ(PasteOverAll(c.clip), c.boxes);
  const std::wstring shown = WindowText(field);
  EXPECT_EQ(shown.size(), c.shown.size());
  EXPECT_TRUE(shown == c.shown) << "the field shows the text the control took";
  EXPECT_TRUE(form->aEdit->Text() == c.bytes);
  EXPECT_EQ(form->EquationState().a, c.a);
  EXPECT_EQ(WithBoxesDismissed([&] { PressKey(field, VK_BACK); }, 10).count, 0);
  EXPECT_TRUE(WindowText(field) == c.afterBackspace);
  // The window goes on: a new value is taken.
  EXPECT_EQ(PasteOverAll(L"5"), 0);
  EXPECT_EQ(form->EquationState().a, 5.0);
}

// 64 Ki digits, far beyond the ~4932 the core can take. (With a megabyte one
// case ran over 8 minutes under Wine, where 64 Ki digits take 10 to 14 s: the
// time of Wine's EDIT control for an edit grows with the line's length.)
const std::wstring kManyOnes(1 << 16, L'1');
const std::wstring kManyZeros(1 << 16, L'0');

const PasteCase kPasteCases[] = {
    // The clipboard's text ends at its first NUL.
    {"EmbeddedNul", std::wstring(L"12\0" L"34", 5), L"12", "12", 12.0, 0, L"1"},
    {"Tab", L"1\t2", L"1\t2", "1\t2", 3.0, 0, L"1\t"},
    // The single-line control takes the text up to the first line break.
    {"LineBreak", L"12\r\n34", L"12", "12", 12.0, 0, L"1"},
    {"CharacterOutsideTheBmp", L"1\U0001F600", L"1\U0001F600", "1?", 3.0, 0, L"1"},
    {"Cyrillic", L"\u0416", L"\u0416", "?", 3.0, 0, L""},
    {"UnicodeMinus", L"\u22125", L"\u22125", "?5", 3.0, 0, L"\u2212"},
    {"FullwidthDigit", L"\uFF15", L"\uFF15", "?", 3.0, 0, L""},
    // The characters above all have a control character as their low byte;
    // Cyrillic "a" (U+0430) has "0", and "7" after it makes a number of the
    // two should the conversion keep the low byte.
    {"CyrillicAThenADigit", L"\u04307", L"\u04307", "?7", 3.0, 0, L"\u0430"},
    {"Overflow", L"1e309", L"1e309", "1e309", 3.0, 1, L"1e30"},
    {"BeyondTheExtendedRange", L"1e49330", L"1e49330", "1e49330", 3.0, 0, L"1e4933"},
    // Digit by digit the value leaves the extended range after about 4932
    // digits: not a number, silently.
    {"SixtyFourKiDigits", kManyOnes, kManyOnes,
     std::string(kManyOnes.begin(), kManyOnes.end()), 3.0, 0,
     kManyOnes.substr(1)},
    // Leading zeros are no significant digits.
    {"SixtyFourKiZerosThenADigit", kManyZeros + L"7", kManyZeros + L"7",
     std::string(kManyZeros.begin(), kManyZeros.end()) + "7", 7.0, 0, kManyZeros},
};

INSTANTIATE_TEST_SUITE_P(Pastes, BadPasteTest, ::testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasteTest, HundredOverflowsInARowShowHundredBoxes) {
  const std::wstring solutions = WindowText(form->sEdit->Handle());
  for (int i = 1; i <= 100; ++i) {
    ASSERT_EQ(PasteOverAll(i % 2 ? L"1e309" : L"-2e400"), 1) << "overflow " << i;
  }
  EXPECT_EQ(form->EquationState().a, 3.0);
  EXPECT_TRUE(WindowText(form->sEdit->Handle()) == solutions);
  // The window goes on.
  for (int waited = 0; GetFocus() != field && waited < 2000; waited += 5) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(GetFocus(), field);
  PressKey(field, VK_HOME);
  PressKey(field, VK_END, kShift);
  TypeText(field, L"1");
  EXPECT_EQ(form->EquationState().a, 1.0);
  EXPECT_TRUE(WindowText(form->sEdit->Handle()) == L"0.00");
}

}  // namespace
