// The Windows window in this process, driven through the real message path:
// keys posted to the field, translated by the system and dispatched, the
// clipboard, the error box read and dismissed.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "application.h"
#include "core/code_page.h"
#include "core/number_text.h"
#include "form/entry.h"
#include "form/tarvelin.h"
#include "shown_form.h"
#include "win32_test_support.h"

namespace {

// The sizes and places below are those of the standard density. Nothing in
// the suite changes the shared prefix's density (the tests at other densities
// run in a prefix of their own), so another one is a fault to see, not a reason
// to check less.
constexpr const char* kDensityChanged =
    "the Wine prefix is not at 96 pixels per inch: HKCU\\Control Panel\\Desktop\\LogPixels "
    "was changed";

// Each test gets a fresh application and a shown, focused main form. SetUp wraps the three
// coefficient fields' OnChange and OnKeyPress, so changes and keys count every run while the
// form's own handlers still run.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = ShownMainForm(application);
    // Count the handlers' runs, then run them.
    for (TEdit* field : {form->aEdit, form->bEdit, form->cEdit}) {
      // The old handler is captured by value before it is replaced, so the wrapper calls it and
      // not itself.
      auto change = field->OnChange;
      field->OnChange = [this, change](TObject* sender) {
        ++changes;
        change(sender);
      };
      auto key = field->OnKeyPress;
      field->OnKeyPress = [this, key](TObject* sender, char& k) {
        ++keys;
        key(sender, k);
      };
    }
  }
  void TearDown() override {
    form.reset();
    // The messages posted while the form is destroyed are handled here, not by the next test.
    Pump();
  }

  static std::wstring Text(TEdit* field) { return WindowText(field->Handle()); }
  static DWORD Selection(TEdit* field) {
    // EM_GETSEL packs the start in the low word and the end in the high word.
    return static_cast<DWORD>(SendMessageW(field->Handle(), EM_GETSEL, 0, 0));
  }

  TApplication application;
  std::unique_ptr<TTarvelin> form;
  int changes = 0;
  int keys = 0;
};

TEST_F(WindowTest, StartsWithTheDesignedWindow) {
  EXPECT_EQ(Text(form->aEdit), L"0");
  EXPECT_EQ(Text(form->bEdit), L"0");
  EXPECT_EQ(Text(form->cEdit), L"0");
  EXPECT_EQ(Text(form->sEdit), L"");
  EXPECT_EQ(GetFocus(), form->aEdit->Handle());
  // Low word 0 and high word 1 mean the whole one-character "0" is selected.
  EXPECT_EQ(Selection(form->aEdit), MAKELONG(0, 1)) << "the \"0\" is selected";
  const TTarvelin::State s = form->EquationState();
  for (double v : {s.a, s.b, s.c, s.discriminant, s.x0, s.x1, s.x2}) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(DecimalSeparator, '.');
  EXPECT_EQ(WindowText(form->Handle()), L"Tarvelin");

  const LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_THICKFRAME) << "the sizing border stays";
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(GetWindowLongPtrW(form->sEdit->Handle(), GWL_STYLE) & ES_READONLY);
  EXPECT_NE(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0), 0) << "MAINICON";

  // ASSERT ends the test here, since the pixel sizes below hold only at 96 dpi.
  ASSERT_EQ(form->PixelsPerInch(), 96) << kDensityChanged;
  RECT client;
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.right, 408);
  EXPECT_EQ(client.bottom, 335);
  // Wine's default frame: a 4-pixel sizing border and a 19-pixel caption.
  EXPECT_EQ(form->Width(), 416);
  // 362 = 335 client height + 19 caption + 2 × 4 border; likewise 416 = 408 + 2 × 4.
  EXPECT_EQ(form->Height(), 362);
  // Centred with integer division, so an odd leftover pixel goes to the right and bottom.
  EXPECT_EQ(form->Left(), (GetSystemMetrics(SM_CXSCREEN) - form->Width()) / 2);
  EXPECT_EQ(form->Top(), (GetSystemMetrics(SM_CYSCREEN) - form->Height()) / 2);
}

TEST_F(WindowTest, SizeIsHeldAgainstResizing) {
  RECT before;
  GetWindowRect(form->Handle(), &before);
  // What a drag of the border or the Size command asks for.
  SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Pump();
  EXPECT_FALSE(IsZoomed(form->Handle())) << "no maximise box, no maximising";
  MINMAXINFO limits{};
  // Sent directly to read the form's answer: equal minimum and maximum track sizes are what pin
  // the size.
  SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, before.right - before.left);
  EXPECT_EQ(limits.ptMaxTrackSize.x, before.right - before.left);
  EXPECT_EQ(limits.ptMinTrackSize.y, before.bottom - before.top);
  EXPECT_EQ(limits.ptMaxTrackSize.y, before.bottom - before.top);
}

TEST_F(WindowTest, ControlsSitWhereTheLayoutPutsThem) {
  ASSERT_EQ(form->PixelsPerInch(), 96) << kDensityChanged;
  struct Row {
    TWinControl* control;
    RECT designed;  // left, top, right, bottom in the parent's client area
    bool sized;     // labels take the size of their text in the substitute font
  };
  const Row rows[] = {
      {form->aLabel, {8, 91, 68, 104}, false},      {form->bLabel, {8, 132, 68, 145}, false},
      {form->cLabel, {8, 172, 68, 185}, false},     {form->sLabel, {8, 236, 57, 249}, false},
      {form->Label, {16, 12, 379, 25}, false},      {form->equationLabel, {137, 29, 265, 52}, false},
      {form->bisLabel, {8, 55, 401, 68}, false},    {form->aEdit, {104, 87, 393, 108}, true},
      {form->bEdit, {104, 127, 393, 148}, true},    {form->cEdit, {104, 167, 393, 188}, true},
      {form->sEdit, {104, 231, 393, 252}, true},    {form->GroupBox1, {14, 281, 391, 329}, true},
      {form->Label1, {132, 11, 244, 26}, false},    {form->Label2, {72, 27, 304, 42}, false},
  };
  for (const Row& row : rows) {
    RECT r;
    GetWindowRect(row.control->Handle(), &r);
    // Converts both corners (two POINTs) from screen coordinates to the parent's client area,
    // matching the designed rectangles.
    MapWindowPoints(nullptr, GetParent(row.control->Handle()), reinterpret_cast<POINT*>(&r), 2);
    const std::string name = row.control->Caption();
    EXPECT_EQ(r.left, row.designed.left) << name;
    EXPECT_EQ(r.top, row.designed.top) << name;
    // Width and height are checked only for controls whose size is designed; the labels' right and
    // bottom follow their text.
    if (row.sized) {
      EXPECT_EQ(r.right, row.designed.right) << name;
      EXPECT_EQ(r.bottom, row.designed.bottom) << name;
    }
  }
  // Label1 and Label2 are designed relative to the group box, not the form.
  EXPECT_EQ(GetParent(form->Label1->Handle()), form->GroupBox1->Handle());
}

// The prefix has Wine's own "MS Sans Serif" (wine_fonts.sh), the bitmap face
// the window was laid out with: the labels' font must be that face, not a
// substitute, with its line of 13 pixels and the caption's designed size.
TEST_F(WindowTest, DrawsInTheDesignedFont) {
  ASSERT_EQ(form->PixelsPerInch(), 96) << "the bitmap face is the designed one at 96 dpi only";
  const auto font = reinterpret_cast<HFONT>(SendMessageW(form->aLabel->Handle(), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HDC screen = GetDC(nullptr);
  // The label's own font is selected into a screen DC to read its face, metrics and the caption's
  // extent, then the old object is put back.
  const HGDIOBJ old = SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  const std::wstring caption = L"Valeur de a :";
  SIZE size{};
  GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(std::wstring(face), L"MS Sans Serif");
  EXPECT_EQ(metrics.tmHeight, 13);
  // Neither flag set means a raster face.
  EXPECT_EQ(metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR), 0) << "the bitmap face";
  EXPECT_EQ(size.cx, 60);
  EXPECT_EQ(size.cy, 13);
  EXPECT_EQ(WindowText(form->aLabel->Handle()), caption);
}

TEST_F(WindowTest, TextsCrossTheSystemBoundaryAsUtf16) {
  EXPECT_EQ(WindowText(form->Label->Handle()),
            L"Ce programme permet de r\u00e9soudre , \u00e0 la vol\u00e9e , des "
            L"\u00e9quations sous la forme :");
  EXPECT_EQ(WindowText(form->equationLabel->Handle()), L"a x\u00b2 + b x + c = 0");
  EXPECT_EQ(WindowText(form->GroupBox1->Handle()), L"\u00c0 propos");
  // The stored caption holds the byte 0xB2 in the program's code page, while the window above
  // holds U+00B2.
  EXPECT_EQ(form->equationLabel->Caption(), "a x\xb2 + b x + c = 0");
}

// What a screen reader asks the system for: the accessible name of each field.
std::wstring AccessibleName(HWND window) {
  // Tries the window's own accessible object first, then the system's standard one. On failure it
  // returns the HRESULT inside the string, so a mismatch shows it.
  IAccessible* accessible = nullptr;
  HRESULT made = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                  __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
  if (FAILED(made)) made = CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
  if (FAILED(made)) return L"(no accessible object: " + std::to_wstring(static_cast<unsigned long>(made)) + L")";
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  // CHILDID_SELF asks for the name of the field itself, not of a child element.
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring result = L"(no name)";
  if (accessible->get_accName(self, &name) == S_OK && name) result = name;
  // SysFreeString takes null, so this also runs when no name came back.
  SysFreeString(name);
  accessible->Release();
  return result;
}

TEST_F(WindowTest, ScreenReadersNameEachFieldAfterItsLabel) {
  // COM is set up on this thread only for the accessibility calls.
  CoInitialize(nullptr);
  EXPECT_EQ(AccessibleName(form->aEdit->Handle()), L"Valeur de a :");
  EXPECT_EQ(AccessibleName(form->bEdit->Handle()), L"Valeur de b :");
  EXPECT_EQ(AccessibleName(form->cEdit->Handle()), L"Valeur de c :");
  EXPECT_EQ(AccessibleName(form->sEdit->Handle()), L"Solutions :");
  CoUninitialize();
}

// The solutions field asks to be a polite live region, when a screen reader
// first asks for it: before, the program has loaded nothing for it. Windows
// keeps the annotation; Wine 8 creates the annotation object but keeps nothing
// (E_NOTIMPL), and the program runs on. Any other answer means the object was
// not made or the property not taken.
TEST_F(WindowTest, SolutionsFieldIsAnnotatedAsALiveRegionWhenAsked) {
  // E_PENDING means nothing has been made yet for the annotation.
  EXPECT_EQ(form->sEdit->LiveRegionAnnotation(), E_PENDING);
  CoInitialize(nullptr);
  EXPECT_EQ(AccessibleName(form->sEdit->Handle()), L"Solutions :");
  CoUninitialize();
  // Wine is recognised by an export of its ntdll.
  const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  EXPECT_EQ(form->sEdit->LiveRegionAnnotation(), wine ? E_NOTIMPL : S_OK);
  EXPECT_EQ(form->aEdit->LiveRegionAnnotation(), E_PENDING) << "only the read-only field";
}

TEST_F(WindowTest, EachFieldFollowsItsOwnLabelForScreenReaders) {
  const std::pair<TLabel*, TEdit*> pairs[] = {{form->aLabel, form->aEdit},
                                              {form->bLabel, form->bEdit},
                                              {form->cLabel, form->cEdit},
                                              {form->sLabel, form->sEdit}};
  for (const auto& [label, field] : pairs) {
    // GW_HWNDPREV is the sibling just before the field in Z order; each label must sit directly
    // there.
    EXPECT_EQ(GetWindow(field->Handle(), GW_HWNDPREV), label->Handle()) << label->Caption();
  }
}

// Keys typed into aEdit from the start ("0" selected), and what they leave.
struct KeyCase {
  const char* name;
  std::function<void(HWND)> keys;
  const wchar_t* text;
  // How many times OnChange ran, through the counter SetUp installed.
  int changes;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyFilterTest : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyFilterTest, LeavesTheFieldAsDesigned) {
  const KeyCase& c = GetParam();
  // A known clipboard before each case, so an unwanted paste would show up as "9".
  SetClipboardText(L"9");
  c.keys(form->aEdit->Handle());
  EXPECT_EQ(Text(form->aEdit), c.text);
  EXPECT_EQ(changes, c.changes);
}

void Keys(HWND w, std::initializer_list<std::pair<UINT, unsigned>> keys) {
  for (const auto& [key, held] : keys) PressKey(w, key, held);
}

// Traced, for example: "-1.5+" is five characters that each pass and each change the text, the
// first replacing the selected "0", so 5. BackspaceDeletes counts two typed characters plus one
// deletion, so 3.
const KeyCase kKeyCases[] = {
    {"DigitsSignsAndPointPass", [](HWND w) { TypeText(w, L"-1.5+"); }, L"-1.5+", 5},
    {"LettersCommaSpaceAndOperatorsAreDiscarded", [](HWND w) { TypeText(w, L"eE, x*/"); }, L"0", 0},
    {"BackspaceDeletes", [](HWND w) { TypeText(w, L"12"); Keys(w, {{VK_BACK, kNone}}); }, L"1", 3},
    {"CtrlHDeletesLikeBackspace", [](HWND w) { TypeText(w, L"12"); Keys(w, {{'H', kCtrl}}); }, L"1", 3},
    {"CtrlBackspaceDoesNothing", [](HWND w) { TypeText(w, L"12"); Keys(w, {{VK_BACK, kCtrl}}); }, L"12", 2},
    {"EnterAndEscapeDoNothing",
     [](HWND w) { TypeText(w, L"1"); Keys(w, {{VK_RETURN, kNone}, {VK_ESCAPE, kNone}, {VK_RETURN, kCtrl}}); },
     L"1", 1},
    {"CtrlClipboardKeysDoNothing",
     [](HWND w) {
       TypeText(w, L"12");
       // Each chord reaches the field as a key press that must be ignored, so "12" and its two
       // changes stay.
       Keys(w, {{'A', kCtrl}, {'X', kCtrl}, {'V', kCtrl}, {'Z', kCtrl}, {'C', kCtrl}});
     },
     L"12", 2},
    {"DeleteIsNotFiltered",
     [](HWND w) { TypeText(w, L"12"); Keys(w, {{VK_HOME, kNone}, {VK_DELETE, kNone}}); }, L"2", 3},
    {"ShiftInsertPastesUnfiltered",
     [](HWND w) { SetClipboardText(L"1e3"); Keys(w, {{VK_INSERT, kShift}}); }, L"1e3", 1},
    {"ShiftDeleteCuts",
     [](HWND w) { TypeText(w, L"12"); Keys(w, {{VK_HOME, kNone}, {VK_END, kShift}, {VK_DELETE, kShift}}); },
     L"", 3},
    {"UndoCountsAsOneChange",
     [](HWND w) { TypeText(w, L"12"); SendMessageW(w, WM_UNDO, 0, 0); Pump(); }, L"0", 3},
    // Cyrillic letters as an input method gives them, whatever the keyboard
    // layout: U+0430 ("a") has the digit "0" as its low byte, which the
    // filter would let through.
    {"CharactersOutsideTheCodePageAreDropped",
     [](HWND w) {
       for (const wchar_t ch : {L'\u0416', L'\u0430'}) PostMessageW(w, WM_CHAR, ch, 1);
       Pump();
       // é is a letter, so it is discarded whether the layout has a key for it or TypeText posts
       // it as WM_CHAR. The selected "0" stays and no change is counted.
       TypeText(w, L"\u00e9");
     },
     L"0", 0},
};

// Each case becomes its own test, named after its name field.
INSTANTIATE_TEST_SUITE_P(Keys, KeyFilterTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, EverySolutionFollowsTheEdits) {
  TypeText(form->aEdit->Handle(), L"1");
  EXPECT_EQ(Text(form->sEdit), L"0.00");
  PressKey(form->aEdit->Handle(), VK_BACK);
  EXPECT_EQ(Text(form->sEdit), L"0.00") << "a stays 1: stale";
  EXPECT_EQ(form->EquationState().a, 1.0);
  TypeText(form->aEdit->Handle(), L"1");
  PressKey(form->aEdit->Handle(), VK_TAB);
  TypeText(form->bEdit->Handle(), L"-3");
  PressKey(form->bEdit->Handle(), VK_TAB);
  TypeText(form->cEdit->Handle(), L"2");
  EXPECT_EQ(Text(form->sEdit), L"2.00 et 1.00");
  // Six changes: "1", Backspace, "1", then "-", "3" and "2". With a=1, b=-3, c=2 the equation is
  // (x-2)(x-1), shown as 2.00 et 1.00.
  EXPECT_EQ(changes, 6);
}

TEST_F(WindowTest, TabMovesAroundTheCoefficientFieldsOnly) {
  auto focus = [] { return GetFocus(); };
  TypeText(form->aEdit->Handle(), L"5");
  PressKey(form->aEdit->Handle(), VK_TAB);
  EXPECT_EQ(focus(), form->bEdit->Handle());
  EXPECT_EQ(Selection(form->bEdit), MAKELONG(0, 1)) << "entered by Tab: all selected";
  PressKey(form->bEdit->Handle(), VK_TAB);
  EXPECT_EQ(focus(), form->cEdit->Handle());
  PressKey(form->cEdit->Handle(), VK_TAB);
  EXPECT_EQ(focus(), form->aEdit->Handle());
  EXPECT_EQ(Selection(form->aEdit), MAKELONG(0, 1));
  PressKey(form->aEdit->Handle(), VK_TAB, kShift);
  EXPECT_EQ(focus(), form->cEdit->Handle());
  // The one counted key is the "5" typed into aEdit; the four Tab presses do not count.
  EXPECT_EQ(keys, 1) << "Tab never reaches the key filter";

  // The solutions field takes the focus by a click only; Tab leaves it.
  SetFocus(form->sEdit->Handle());
  // From the solutions field, Tab goes to aEdit and Shift+Tab to cEdit.
  PressKey(form->sEdit->Handle(), VK_TAB);
  EXPECT_EQ(focus(), form->aEdit->Handle());
  SetFocus(form->sEdit->Handle());
  PressKey(form->sEdit->Handle(), VK_TAB, kShift);
  EXPECT_EQ(focus(), form->cEdit->Handle());
}

TEST_F(WindowTest, SolutionsCanBeCopiedNotChanged) {
  TypeText(form->aEdit->Handle(), L"1");
  const std::wstring solutions = Text(form->sEdit);
  SetFocus(form->sEdit->Handle());
  TypeText(form->sEdit->Handle(), L"7");
  SetClipboardText(L"8");
  PressKey(form->sEdit->Handle(), VK_INSERT, kShift);
  // Typing, a Shift+Insert paste and Backspace are all tried on the read-only field, and its text
  // must not move.
  PressKey(form->sEdit->Handle(), VK_BACK);
  EXPECT_EQ(Text(form->sEdit), solutions);
  PressKey(form->sEdit->Handle(), 'A', kCtrl);
  PressKey(form->sEdit->Handle(), 'C', kCtrl);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  // Copied into a wstring before GlobalUnlock, so the text outlives the closed clipboard.
  const std::wstring copied = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied, solutions);
}

TEST_F(WindowTest, OverflowShowsTheErrorBoxAndTheWindowGoesOn) {
  TypeText(form->aEdit->Handle(), L"1");
  const std::wstring before = Text(form->sEdit);
  // 2e308 is beyond the largest double (about 1.8e308), so converting it overflows.
  SetClipboardText(L"2e308");
  PressKey(form->aEdit->Handle(), VK_HOME);
  // Home, then Shift+End, selects the whole "1", so the paste replaces it.
  PressKey(form->aEdit->Handle(), VK_END, kShift);
  // The box opens inside the paste handling; WithBoxesDismissed reads and closes it while PressKey
  // is still pumping.
  const BoxSeen box = WithBoxesDismissed([&] { PressKey(form->aEdit->Handle(), VK_INSERT, kShift); });
  EXPECT_EQ(box.count, 1);
  EXPECT_EQ(box.caption, L"Tarvelin");
  EXPECT_EQ(box.text, L"Floating point overflow.");
  EXPECT_TRUE(box.stopIcon);
  EXPECT_TRUE(box.okOnly);
  Pump();
  EXPECT_EQ(GetFocus(), form->aEdit->Handle()) << "the focus comes back to the field";
  EXPECT_EQ(Text(form->aEdit), L"2e308");
  EXPECT_EQ(form->EquationState().a, 1.0) << "nothing stored";
  EXPECT_EQ(Text(form->sEdit), before);
  PressKey(form->aEdit->Handle(), VK_BACK);
  TypeText(form->aEdit->Handle(), L"7");
  // Backspace turns "2e308" into "2e30", and typing 7 makes "2e307", which fits in a double and is
  // stored.
  EXPECT_EQ(form->EquationState().a, 2e307);
}

TEST_F(WindowTest, AnExceptionNeverLeavesAWindowProcedure) {
  // This replaces the counting wrapper too, so keys is not counted in this test.
  form->aEdit->OnKeyPress = [](TObject*, char&) { throw std::runtime_error("Out of luck"); };
  const BoxSeen box = WithBoxesDismissed([&] { TypeText(form->aEdit->Handle(), L"1"); });
  EXPECT_EQ(box.count, 1);
  EXPECT_EQ(box.text, L"Out of luck.");
  EXPECT_EQ(Text(form->aEdit), L"0") << "the key was not processed";
}

TEST_F(WindowTest, SettingsBroadcastReadsTheSeparatorAgain) {
  // Both the settings broadcast and the taskbar's re-creation message are tried. '#' is stored
  // first, so a separator that was not read again would show.
  for (const UINT message : {static_cast<UINT>(WM_SETTINGCHANGE), RegisterWindowMessageW(L"TaskbarCreated")}) {
    DecimalSeparator = '#';
    SendMessageW(form->Handle(), message, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(DecimalSeparator, UserDecimalSeparator());
    EXPECT_NE(DecimalSeparator, '#');
  }
  // Neither message solves the equation again, so sEdit stays empty.
  EXPECT_EQ(Text(form->sEdit), L"") << "nothing is solved again";
  // The locale's separator is typed and converts.
  const wchar_t separator = static_cast<wchar_t>(DecodeCodePage(static_cast<unsigned char>(DecimalSeparator)));
  // "2", the separator, then "5" must give b = 2.5 whatever the locale's separator is.
  TypeText(form->bEdit->Handle(), std::wstring(L"2") + separator + L"5");
  EXPECT_EQ(form->EquationState().b, 2.5);
}

// The texts are the program's whatever the system's own code page is: run
// with --expect-code-page=N, the test first makes sure that it is N.
unsigned expectedCodePage = 0;

TEST(CodePage, TextsShowRightWhateverTheSystemsCodePage) {
  // 0, with no option given, skips the check.
  if (expectedCodePage != 0) {
    ASSERT_EQ(GetACP(), expectedCodePage) << "the locale did not give the code page asked for";
  }
  TApplication application;
  TTarvelin form(&application);
  EXPECT_EQ(WindowText(form.bisLabel->Handle()),
            L"O\u00f9 a , b , et c sont des nombres r\u00e9els donn\u00e9s et x est "
            L"l'inconnue r\u00e9elle recherch\u00e9e .");
  SetClipboardText(L"\u00e9\u20ac");
  // Selects from 0 to the end (-1), so the paste replaces the "0".
  SendMessageW(form.aEdit->Handle(), EM_SETSEL, 0, -1);
  SendMessageW(form.aEdit->Handle(), WM_PASTE, 0, 0);
  // é and € must come back as the bytes E9 and 80 whatever GetACP returns.
  EXPECT_EQ(form.aEdit->Text(), "\xE9\x80") << "read back as Windows-1252 bytes";
}

struct BoxCase {
  const char* name;
  std::function<void()> raise;
  // How many boxes to expect: 0 when the exception is meant to be silent.
  int boxes;
  const wchar_t* text;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class ErrorBoxTest : public ::testing::TestWithParam<BoxCase> {
 protected:
  TApplication application;
};

TEST_P(ErrorBoxTest, ShowsTheMessageWithThePeriodRule) {
  application.SetTitle("Tarvelin");
  const BoxSeen box = WithBoxesDismissed([&] {
    try {
      // HandleException is called inside the catch, so the exception in flight is still current
      // while it runs.
      GetParam().raise();
    } catch (...) {
      application.HandleException(&application);
    }
  });
  EXPECT_EQ(box.count, GetParam().boxes);
  // With no box there is nothing to read, so the text and caption checks apply to shown boxes
  // only.
  if (box.count == 0) return;
  EXPECT_EQ(box.text, GetParam().text);
  EXPECT_EQ(box.caption, L"Tarvelin");
}

// The period rule by example: "abc", "x1" and "r\xE9" gain a period. Text ending in a period, an
// exclamation mark or a space is shown as is, and so is empty text. EAbort shows no box, and a
// thrown int shows an empty one.
const BoxCase kBoxCases[] = {
    {"EndsInALetter", [] { throw Exception("abc"); }, 1, L"abc."},
    {"EndsInADigit", [] { throw Exception("x1"); }, 1, L"x1."},
    {"EndsInAPeriod", [] { throw Exception("Done."); }, 1, L"Done."},
    {"EndsInAnExclamationMark", [] { throw Exception("Done!"); }, 1, L"Done!"},
    {"EndsInASpace", [] { throw Exception("Done "); }, 1, L"Done "},
    {"EndsInAnAccentedLetter", [] { throw Exception("r\xE9"); }, 1, L"r\u00e9."},
    {"Empty", [] { throw Exception(""); }, 1, L""},
    {"AbortIsSilent", [] { throw EAbort(); }, 0, L""},
    {"NotOneOfOurs", [] { throw 42; }, 1, L""},
};

INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxTest, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorBox, CaptionIsTheTitleCutAt255) {
  TApplication application;
  // 300 characters are asked for the title, and 255 are expected in the caption.
  application.SetTitle(std::string(300, 'T'));
  const BoxSeen box = WithBoxesDismissed([&] { application.ShowException(Exception("x")); });
  EXPECT_EQ(box.caption, std::wstring(255, L'T'));
}

class FailingForm : public TForm {
 public:
  // Throws from the constructor, so no FailingForm object ever exists.
  explicit FailingForm(TObject* Owner) : TForm(Owner) { throw Exception("Construction failed"); }
};
// Passed to RunProgram, which the test expects to leave null.
FailingForm* Failing = nullptr;

TEST(Program, FailingConstructionShowsOneBoxAndReturnsZero) {
  TApplication application;
  int result = -1;
  const BoxSeen box = WithBoxesDismissed([&] { result = RunProgram(Failing); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(box.count, 1);
  EXPECT_EQ(box.text, L"Construction failed.");
  EXPECT_EQ(Failing, nullptr);
  EXPECT_EQ(application.MainForm, nullptr);
}

// Closes the main window from the outside once the loop runs, as Alt+F4 does.
void CALLBACK CloseMainForm(HWND, UINT, UINT_PTR id, DWORD) {
  // Killed on its first tick, so it fires once.
  KillTimer(nullptr, id);
  // Runs from inside RunProgram's loop, by which time the test expects MainForm to be set.
  PostMessageW(Application->MainForm->Handle(), WM_CLOSE, 0, 0);
}

TEST(Program, RunsUntilTheMainWindowClosesAndReturnsZero) {
  TApplication application;
  TTarvelin* form = nullptr;
  // A 200 ms thread timer dispatched by RunProgram's loop; without it, the call would not return.
  SetTimer(nullptr, 0, 200, CloseMainForm);
  EXPECT_EQ(RunProgram(form), 0);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(application.MainForm, form);
  EXPECT_EQ(application.Title(), "Tarvelin");
  EXPECT_TRUE(application.Terminated());
}

TEST(FloatingPoint, StartUpLoadsExtendedPrecisionWithFaultsMasked) {
  const unsigned short doublePrecision = 0x027F;  // what another runtime may start with
  // Loads a control word into the x87 unit that differs from the expected 0x037F only in bits 8
  // and 9, so the check passes only if LoadControlWord rewrites them.
  __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
  LoadControlWord();
  EXPECT_EQ(ControlWord(), 0x037F);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags from argv, so only the remaining arguments
  // are scanned.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string option = "--expect-code-page=";
    // rfind at position 0 tests for the prefix; the number after it is read as a decimal code
    // page.
    if (arg.rfind(option, 0) == 0) expectedCodePage = static_cast<unsigned>(std::stoul(arg.substr(option.size())));
  }
  return RUN_ALL_TESTS();
}
