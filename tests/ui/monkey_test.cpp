// Thousands of seeded random edits of the real window (key presses, pastes of
// any text, undos from the context menu, Tab moves), each checked against a
// model without a toolkit (tests/model): the fields' texts, caret and
// selection, the equation state, the solutions text and the error boxes.
#include <QClipboard>
#include <QMenu>
#include <QtTest>
#include <cstring>
#include <memory>
#include <random>

#include "core/number_text.h"
#include "form/tarvelin.h"
#include "tests/model/window_model.h"
#include "tests/ui/ui_test_support.h"
#include "ui/application.h"

namespace {

// Compares the bytes of the two doubles. Then a NaN equals the same NaN, and +0 differs from -0,
// where == would get both cases the other way.
bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  // Each step picks one random action, applies it to the real window and to the model, then
  // compares fields, caret, selection, focus, solutions text, coefficients and computed members.
  // On failure the message names the seed, the step and the action, so the run can be replayed.
  void randomEditsAgreeWithTheModel() {
    // TARVELIN_MONKEY_SEED and TARVELIN_MONKEY_STEPS override the fixed default seed and the 4000
    // steps.
    const unsigned seed = qEnvironmentVariableIsSet("TARVELIN_MONKEY_SEED")
                              ? qEnvironmentVariableIntValue("TARVELIN_MONKEY_SEED")
                              : 20261211u;
    const int steps = qEnvironmentVariableIsSet("TARVELIN_MONKEY_STEPS")
                          ? qEnvironmentVariableIntValue("TARVELIN_MONKEY_STEPS")
                          : 4000;
    std::mt19937 random(seed);
    // Returns a value in [0, n) by taking the generator's output modulo n.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };

    // The separator is set before the form is built, so the form and the model both work with '.'.
    DecimalSeparator = '.';
    TTarvelin form(Application);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TEdit* widgets[3] = {form.aEdit, form.bEdit, form.cEdit};
    WindowModel model;

    // Every box is closed the moment it shows; the count says how many came.
    int boxes = 0;
    // With a zero interval the timer fires on every pass of the event loop. Each modal QMessageBox
    // it finds is counted and closed with Ok, so boxes never block the steps.
    QTimer closer;
    closer.setInterval(0);
    connect(&closer, &QTimer::timeout, [&boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++boxes;
        box->button(QMessageBox::Ok)->click();
      }
    });
    closer.start();

    // Of these characters, only digits, '+', '-' and '.' are applied to the model. The rest must
    // be dropped by the field's key filter and leave the model unchanged.
    const QString typeable = QStringLiteral("0123456789+-.eE, a*/");
    int overflows = 0;
    for (int step = 1; step <= steps; ++step) {
      const QByteArray where = "seed " + QByteArray::number(seed) + " step " + QByteArray::number(step);
      FieldModel& f = model.fields[model.focus];
      TEdit* w = widgets[model.focus];
      bool edited = false;
      bool adoptWidgetText = false;
      const int boxesBefore = boxes;
      QByteArray action;
      // Sixteen outcomes weight the actions: typing 4, Backspace 2, Tab 2, paste 2, and one each
      // for Delete, caret keys, Left/Right, control letters, Enter/Escape and undo.
      switch (pick(16)) {
        case 0:
        case 1:
        case 2:
        case 3: {  // a typed character
          const QChar ch = typeable.at(pick(int(typeable.size())));
          action = "type " + QString(ch).toUtf8();
          QTest::keyClick(w, ch.toLatin1());
          if (ch.isDigit() || ch == '+' || ch == '-' || ch == '.') edited = f.Insert(std::u16string(1, ch.unicode()));
          break;
        }
        case 4:
        case 5: {  // Backspace, or Ctrl+H, which is the same character
          // Ctrl+H produces the Backspace character, so both update the model with the same
          // Backspace.
          const bool ctrlH = pick(2);
          action = ctrlH ? "ctrl+h" : "backspace";
          if (ctrlH) {
            QTest::keyClick(w, Qt::Key_H, Qt::ControlModifier);
          } else {
            QTest::keyClick(w, Qt::Key_Backspace);
          }
          edited = f.Backspace();
          break;
        }
        case 6:  // Delete
          action = "delete";
          QTest::keyClick(w, Qt::Key_Delete);
          edited = f.Delete();
          break;
        case 7: {  // caret moves, with or without Shift
          const int kind = pick(4);
          const int length = f.Length();
          if (kind == 0) {
            action = "home";
            QTest::keyClick(w, Qt::Key_Home);
            f.MoveTo(0);
          } else if (kind == 1) {
            action = "end";
            QTest::keyClick(w, Qt::Key_End);
            f.MoveTo(length);
          } else if (kind == 2) {
            action = "shift+home";
            QTest::keyClick(w, Qt::Key_Home, Qt::ShiftModifier);
            // Shift+Home and Shift+End move only the caret and leave the anchor where it was, so
            // the model gains a selection from the anchor to the new caret.
            f.cursor = 0;
          } else {
            action = "shift+end";
            QTest::keyClick(w, Qt::Key_End, Qt::ShiftModifier);
            f.cursor = length;
          }
          break;
        }
        case 8:  // Left or Right, from a caret without a selection
          // Left and Right are pressed only when nothing is selected. With a selection this step
          // does nothing.
          if (!f.HasSelection()) {
            const bool left = pick(2);
            action = left ? "left" : "right";
            QTest::keyClick(w, left ? Qt::Key_Left : Qt::Key_Right);
            f.MoveTo(f.cursor + (left ? -1 : 1));
          }
          break;
        case 9:
        case 10: {  // Tab or Shift+Tab: the next field, all selected
          const bool back = pick(2);
          action = back ? "shift+tab" : "tab";
          QTest::keyClick(w, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
          // Placing the caret at itself collapses the selection of the field being left, before
          // the model moves the focus.
          f.MoveTo(f.cursor);  // the field left behind loses its selection
          model.Tab(!back);
          break;
        }
        case 11:
        case 12: {  // Shift+Insert pastes any text at all
          // The text comes from the same seeded generator, so each paste is reproducible from the
          // seed.
          const QString clip = QString::fromStdU16String(RandomClipboardText(random));
          action = "paste " + clip.left(20).toUtf8();
          QApplication::clipboard()->setText(clip);
          QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
          edited = f.Insert(clip.toStdU16String());
          break;
        }
        case 13: {  // a control character the filter discards
          // Ctrl plus one of these letters must leave the field as it is, so the model is not
          // touched and edited stays false.
          const Qt::Key keys[] = {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z, Qt::Key_A, Qt::Key_K};
          action = "ctrl+letter";
          QTest::keyClick(w, keys[pick(6)], Qt::ControlModifier);
          break;
        }
        case 14:
          action = "enter or escape";
          // Neither key changes the field, so the model is left alone.
          QTest::keyClick(w, pick(2) ? Qt::Key_Return : Qt::Key_Escape);
          break;
        default: {  // Undo from the context menu: the model takes the field's text
          action = "undo";
          // The model keeps no undo history, so after an enabled Undo it adopts the widget's text,
          // caret and selection instead of predicting them.
          std::unique_ptr<QMenu> menu(w->createStandardContextMenu());
          for (QAction* a : menu->actions()) {
            if (a->text().startsWith(QLatin1String("&Undo")) && a->isEnabled()) {
              a->trigger();
              adoptWidgetText = true;
              edited = true;  // an enabled undo always changes the text back: an edit
            }
          }
          break;
        }
      }
      // The anchor is whichever end of the selection is away from the caret. Without a selection
      // it equals the caret.
      if (adoptWidgetText) {
        f.text = w->text().toStdU16String();
        f.cursor = w->cursorPosition();
        f.anchor = w->hasSelectedText()
                       ? (w->selectionStart() == f.cursor ? w->selectionEnd() : w->selectionStart())
                       : f.cursor;
      }
      // An error box is expected exactly when an edit happened and the model's Changed reports one
      // for the focused field. The box must appear once, and the focus must come back to the
      // edited field.
      const bool overflow = edited && model.Changed(model.focus);
      if (overflow) {
        ++overflows;
        QTRY_VERIFY2(boxes == boxesBefore + 1, where + " " + action + ": no box");
        QTRY_VERIFY2(QApplication::focusWidget() == w, where);
      } else {
        // Processes pending events once, so a box that should not appear would be counted before
        // the comparison.
        QTest::qWait(0);
        QVERIFY2(boxes == boxesBefore, where + " " + action + ": a stray box");
      }

      // The whole window against the model.
      for (int i = 0; i < 3; ++i) {
        // Every field is compared, not only the one edited, so an action leaking into another
        // field is caught.
        const QString expected = QString::fromStdU16String(model.fields[i].text);
        QVERIFY2(widgets[i]->text() == expected,
                 where + " " + action + ": field " + QByteArray::number(i) + " shows \"" +
                     widgets[i]->text().left(40).toUtf8() + "\", expected \"" +
                     expected.left(40).toUtf8() + "\"");
      }
      for (int i = 0; i < 3; ++i) {
        const FieldModel& m = model.fields[i];
        const QByteArray which = where + " " + action + ": field " + QByteArray::number(i);
        // QLineEdit reports selectionStart as -1 when nothing is selected, which is what the
        // model's no-selection case is compared with.
        QVERIFY2(widgets[i]->cursorPosition() == m.cursor, which + " caret");
        QVERIFY2(widgets[i]->selectionStart() == (m.HasSelection() ? m.SelectionStart() : -1),
                 which + " selection");
      }
      QVERIFY2(QApplication::focusWidget() == widgets[model.focus], where + " " + action + ": focus");
      QVERIFY2(form.sEdit->text() == QString::fromStdU16String(model.solutions), where + " " + action + ": solutions \"" +
                                                         form.sEdit->text().toUtf8() + "\"");
      const TTarvelin::State s = form.EquationState();
      // Compared bit for bit, so NaNs and signed zeros must match the model exactly.
      QVERIFY2(SameBits(s.a, model.coefficient[0]) && SameBits(s.b, model.coefficient[1]) &&
                   SameBits(s.c, model.coefficient[2]),
               where + " " + action + ": coefficients");
      QVERIFY2(SameBits(s.discriminant, model.discriminant) && SameBits(s.x0, model.x0) &&
                   SameBits(s.x1, model.x1) && SameBits(s.x2, model.x2),
               where + " " + action + ": members");
    }
    closer.stop();
    qInfo("%d steps, %d overflow boxes", steps, overflows);
    // The run fails if no step overflowed, which proves the generator reaches the error-box path.
    QVERIFY(overflows > 0);  // the generator does reach the error box
  }
};

// The application object exists before the form, and the title is set so box captions read
// "Tarvelin".
int main(int argc, char** argv) {
  TApplication application(argv[0]);
  application.SetTitle("Tarvelin");
  MonkeyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "monkey_test.moc"
