// Seeded random edits of the Windows window in this process, through the real
// message path (keys posted with their scan codes, translated and dispatched;
// Shift+Insert pastes; WM_UNDO as the context menu sends it; Tab and
// Shift+Tab), each step checked against the model of tests/model: the fields'
// texts, selections and caret, the focus, the solutions text, the seven
// members of the equation bit for bit, one change per edit, and exactly one
// error box per overflow.
//
//   win32_monkey_test [--steps=N] [--seed=N]
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <utility>

#include "application.h"
#include "form/tarvelin.h"
#include "tests/model/window_model.h"
#include "win32_test_support.h"

namespace {

int steps = 300;
unsigned seed = 20261211u;

bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string Utf16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// The start of a text for a failure message: ASCII as it is, the rest as \uXXXX.
std::string Shown(const std::wstring& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
    const auto u = static_cast<unsigned>(text[i]);
    if (u >= 0x20 && u < 0x7F) {
      shown += static_cast<char>(u);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", u);
      shown += escaped;
    }
  }
  return text.size() > 40 ? shown + "... (" + std::to_string(text.size()) + ")" : shown;
}

// What the single-line EDIT control takes of a pasted text: the clipboard's
// text ends at its first NUL, and the control stops before the first line feed
// (and a carriage return just before it).
std::u16string PastedPart(const std::u16string& clip) {
  std::u16string part = clip.substr(0, clip.find(u'\0'));
  const std::size_t feed = part.find(u'\n');
  if (feed != std::u16string::npos) {
    part.resize(feed);
    if (!part.empty() && part.back() == u'\r') part.pop_back();
  }
  return part;
}

// Start and end, ordered; through pointers, which are not cut to 16 bits.
std::pair<int, int> Selection(HWND field) {
  DWORD start = 0, end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

TEST(Monkey, RandomEditsAgreeWithTheModel) {
  TApplication application;
  application.SetTitle("Tarvelin");
  TTarvelin form(&application);
  form.Show(SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  SetFocus(form.Handle());
  Pump();
  TEdit* const fields[3] = {form.aEdit, form.bEdit, form.cEdit};
  int changes = 0;
  for (TEdit* field : fields) {
    auto change = field->OnChange;
    field->OnChange = [&changes, change](TObject* sender) {
      ++changes;
      change(sender);
    };
  }

  std::mt19937 random(seed);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Characters the filter lets through, and some it discards: letters, the
  // comma, a space, operators, an accented letter of the code page and a
  // Cyrillic one outside it.
  const std::wstring typeable = L"0123456789+-.eE, a*/\u00e9\u0416";
  WindowModel model;
  // The other fields' carets stay where the control puts them when the layout
  // sets their texts: at the start.
  model.fields[1].MoveTo(0);
  model.fields[2].MoveTo(0);
  int boxes = 0;
  const auto started = std::chrono::steady_clock::now();

  for (int step = 1; step <= steps; ++step) {
    FieldModel& f = model.fields[model.focus];
    const HWND w = fields[model.focus]->Handle();
    bool edited = false;
    bool adopt = false;  // the model takes the field's text and selection
    std::string action;
    const int changesBefore = changes;
    const BoxSeen box = WithBoxesDismissed([&] {
      switch (pick(16)) {
        case 0:
        case 1:
        case 2:
        case 3: {  // a typed character
          const wchar_t ch = typeable[static_cast<std::size_t>(pick(static_cast<int>(typeable.size())))];
          action = "type " + Shown(std::wstring(1, ch));
          TypeText(w, std::wstring(1, ch));
          if ((ch >= L'0' && ch <= L'9') || ch == L'+' || ch == L'-' || ch == L'.') {
            edited = f.Insert(std::u16string(1, static_cast<char16_t>(ch)));
          }
          break;
        }
        case 4:
        case 5: {  // Backspace, or Ctrl+H, which our field makes the same
          const bool ctrlH = pick(2);
          action = ctrlH ? "ctrl+h" : "backspace";
          PressKey(w, ctrlH ? 'H' : VK_BACK, ctrlH ? kCtrl : kNone);
          edited = f.Backspace();
          break;
        }
        case 6:
          action = "delete";
          PressKey(w, VK_DELETE);
          edited = f.Delete();
          break;
        case 7: {  // Home or End, with or without Shift
          const bool home = pick(2), shift = pick(2);
          action = std::string(shift ? "shift+" : "") + (home ? "home" : "end");
          PressKey(w, home ? VK_HOME : VK_END, shift ? kShift : kNone);
          if (shift) {
            f.ExtendTo(home ? 0 : f.Length());
          } else {
            f.MoveTo(home ? 0 : f.Length());
          }
          break;
        }
        case 8: {  // Left or Right: with Shift, or from a caret without a selection
          const bool left = pick(2), shift = pick(2);
          if (!shift && f.HasSelection()) break;
          action = std::string(shift ? "shift+" : "") + (left ? "left" : "right");
          PressKey(w, left ? VK_LEFT : VK_RIGHT, shift ? kShift : kNone);
          if (shift) {
            f.ExtendTo(f.cursor + (left ? -1 : 1));
          } else {
            f.MoveTo(f.cursor + (left ? -1 : 1));
          }
          break;
        }
        case 9:
        case 10: {  // Tab or Shift+Tab: the next field, all selected
          const bool back = pick(2);
          action = back ? "shift+tab" : "tab";
          PressKey(w, VK_TAB, back ? kShift : kNone);
          model.Tab(!back);  // the field left behind keeps its selection
          break;
        }
        case 11:
        case 12: {  // Shift+Insert pastes any text at all
          std::u16string clip = RandomClipboardText(random);
          // Wine 8's gdi32 faults drawing U+02C6 and U+02DC (the code page's
          // 0x88 and 0x98) in an edit field, a bare EDIT control too
          // (docs/windows.md): under Wine the monkey pastes "^" and "~".
          std::replace(clip.begin(), clip.end(), u'\u02C6', u'^');
          std::replace(clip.begin(), clip.end(), u'\u02DC', u'~');
          action = "paste " + Shown(Wide(clip));
          SetClipboardText(Wide(clip));
          PressKey(w, VK_INSERT, kShift);
          edited = f.Insert(PastedPart(clip));
          break;
        }
        case 13: {  // control characters the filter discards
          const UINT keys[] = {'A', 'C', 'V', 'X', 'Z', 'K', VK_BACK};
          const UINT key = keys[pick(7)];
          action = key == VK_BACK ? "ctrl+backspace" : std::string("ctrl+") + static_cast<char>(key);
          PressKey(w, key, kCtrl);
          break;
        }
        case 14: {
          const int kind = pick(3);
          action = kind == 0 ? "enter" : kind == 1 ? "escape" : "ctrl+enter";
          PressKey(w, kind == 1 ? VK_ESCAPE : VK_RETURN, kind == 2 ? kCtrl : kNone);
          break;
        }
        default:  // Undo, as the context menu sends it when its item is enabled
          if (SendMessageW(w, EM_CANUNDO, 0, 0)) {
            action = "undo";
            SendMessageW(w, WM_UNDO, 0, 0);
            Pump();
            adopt = true;
            edited = true;
          }
          break;
      }
      Pump();
    }, 10);
    Pump();
    if (step % 10000 == 0) {  // a long run says how far it got
      std::printf("step %d, %d boxes\n", step, boxes);
      std::fflush(stdout);
    }
    if (action.empty()) continue;  // nothing was done
    const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + action;
    if (adopt) {
      f.text = Utf16(WindowText(w));
      // The control selects what the undo put back, the caret at its end.
      std::tie(f.anchor, f.cursor) = Selection(w);
    }
    const bool overflow = edited && model.Changed(model.focus);
    boxes += box.count;
    ASSERT_EQ(box.count, overflow ? 1 : 0) << where << ": boxes";
    ASSERT_EQ(changes - changesBefore, edited ? 1 : 0) << where << ": changes";

    // The whole window against the model. After a box the focus comes back
    // when the window is active again, which under Wine waits for the window
    // manager's word: give it a moment.
    for (int waited = 0; box.count > 0 && GetFocus() != fields[model.focus]->Handle() && waited < 2000; waited += 5) {
      Sleep(5);
      Pump();
    }
    ASSERT_EQ(GetFocus(), fields[model.focus]->Handle()) << where << ": focus";
    for (int i = 0; i < 3; ++i) {
      const FieldModel& m = model.fields[i];
      const std::wstring text = WindowText(fields[i]->Handle());
      ASSERT_TRUE(text == Wide(m.text)) << where << ": field " << i << " shows \"" << Shown(text)
                                        << "\", expected \"" << Shown(Wide(m.text)) << "\"";
      ASSERT_EQ(Selection(fields[i]->Handle()), std::make_pair(m.SelectionStart(), m.SelectionEnd()))
          << where << ": field " << i << " selection";
    }
    // The caret of the focused field, where the control can say where a
    // character sits (not past the end).
    const FieldModel& focused = model.fields[model.focus];
    if (focused.cursor < focused.Length()) {
      POINT caret;
      ASSERT_TRUE(GetCaretPos(&caret));
      const LRESULT at = SendMessageW(fields[model.focus]->Handle(), EM_POSFROMCHAR,
                                      static_cast<WPARAM>(focused.cursor), 0);
      ASSERT_EQ(caret.x, static_cast<short>(LOWORD(at))) << where << ": caret";
    }
    ASSERT_TRUE(WindowText(form.sEdit->Handle()) == Wide(model.solutions))
        << where << ": solutions \"" << Shown(WindowText(form.sEdit->Handle())) << "\", expected \""
        << Shown(Wide(model.solutions)) << "\"";
    const TTarvelin::State s = form.EquationState();
    ASSERT_TRUE(SameBits(s.a, model.coefficient[0]) && SameBits(s.b, model.coefficient[1]) &&
                SameBits(s.c, model.coefficient[2]))
        << where << ": coefficients";
    ASSERT_TRUE(SameBits(s.discriminant, model.discriminant) && SameBits(s.x0, model.x0) &&
                SameBits(s.x1, model.x1) && SameBits(s.x2, model.x2))
        << where << ": members";
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("seed %u: %d steps, %d overflow boxes, %.1f s\n", seed, steps, boxes, seconds);
  // The run must have met the error box: the seed and the share CI runs (300
  // steps of seed 20261211 meet it 24 times), and any longer run.
  EXPECT_GT(boxes, 0) << "seed " << seed << ", " << steps
                      << " steps: the generator never reached the error box; run more steps";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--steps=", 0) == 0) steps = std::stoi(arg.substr(8));
    if (arg.rfind("--seed=", 0) == 0) seed = static_cast<unsigned>(std::stoul(arg.substr(7)));
  }
  return RUN_ALL_TESTS();
}
