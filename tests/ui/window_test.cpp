// The main window, driven through real widgets and key events.
#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "core/number_text.h"
#include "tests/missing.h"
#include "tests/ui/ui_test_support.h"
#include "ui/application.h"
#include "form/tarvelin.h"

namespace {

// The accessibility events the window sends, as an assistive technology gets them.
std::vector<std::pair<QAccessible::Event, QString>> accessibilityEvents;
// Events are recorded only when they come from this object. It is null while no test is recording.
QObject* accessibilityWatched = nullptr;
// Records each event's type, plus its inserted text for TextUpdated and TextInserted events. Other
// types are kept with an empty text and filtered out later.
void RecordAccessibilityEvent(QAccessibleEvent* event) {
  if (event->object() != accessibilityWatched) return;
  QString text;
  if (event->type() == QAccessible::TextUpdated) {
    text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
  } else if (event->type() == QAccessible::TextInserted) {
    text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
  }
  accessibilityEvents.emplace_back(event->type(), text);
}

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Counts key events that reach the window itself, past the fields.
class KeyCounter : public QObject {
 public:
  // Installed on the form, it counts the key presses that reach the window itself after a field
  // has passed them on.
  int keys = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    // QTest presses the modifier keys themselves too; they are not characters.
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt) ++keys;
    // Returning false lets every event continue, so the count never changes what the window does.
    return false;
  }
};

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  // Built anew by init() before each test and destroyed by cleanup() after it.
  std::unique_ptr<TTarvelin> form;

  // Waits until the window is active, so keys sent to the focus widget reach a field of this form.
  void Show() {
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  // Types text into the focused field, one key at a time.
  static void Type(const char* text) {
    for (const char* p = text; *p; ++p) {
      // The focus widget is looked up for each key, so a key that moves the focus sends later keys
      // to the new field.
      QTest::keyClick(QApplication::focusWidget(), *p);
    }
  }

 private slots:
  // The separator is set before the form is built, so each test starts in the '.' mode the window
  // uses.
  void init() {
    DecimalSeparator = '.';
    form = std::make_unique<TTarvelin>(Application);
  }
  // Clearing the clipboard keeps one test's paste from feeding the next.
  void cleanup() {
    if (form) form->close();
    form.reset();
    QApplication::clipboard()->clear();
  }

  // The form is rebuilt after setting ',', which shows construction resets the separator to '.'.
  // On start, every field shows "0", the solutions are empty, all members are zero, and the focus
  // is on a with its "0" selected.
  void startsWithZerosAndNoSolutions() {
    DecimalSeparator = ',';
    form = std::make_unique<TTarvelin>(Application);
    QCOMPARE(DecimalSeparator, '.');  // the window works with the full stop
    Show();
    QCOMPARE(form->windowTitle(), QStringLiteral("Tarvelin"));
    for (TEdit* field : {form->aEdit, form->bEdit, form->cEdit}) {
      QCOMPARE(field->text(), QStringLiteral("0"));
    }
    QCOMPARE(form->sEdit->text(), QString());
    const TTarvelin::State s = form->EquationState();
    for (double member : {s.a, s.b, s.c, s.discriminant, s.x0, s.x1, s.x2}) QCOMPARE(member, 0.0);
    QCOMPARE(QApplication::focusWidget(), form->aEdit);
    QCOMPARE(form->aEdit->selectedText(), QStringLiteral("0"));

    // The first character replaces the selected "0" and solves once.
    QSignalSpy changes(form->aEdit, &TEdit::OnChange);
    // The '2' replaces the selected "0" with one OnChange. 2x² = 0 has the single root 0, shown as
    // "0.00".
    QTest::keyClick(form->aEdit, '2');
    QCOMPARE(form->aEdit->text(), QStringLiteral("2"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00"));
  }

  // Each step is an edit lambda, a member pointer to the field expected to have the focus, that
  // field's text, the expected coefficients and the solutions text, all checked after the edit.
  void editSequenceTypedKeyByKey() {
    Show();
    struct Step {
      std::function<void()> edit;
      TEdit* TTarvelin::*field;
      const char* text;
      double a, b, c;
      const char* solutions;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
      return [k, m] { QTest::keyClick(QApplication::focusWidget(), k, m); };
    };
    auto type = [](const char* t) { return [t] { Type(t); }; };
    // Trace: an empty "" or "-" leaves a at its last value. "-1" gives -x² + 4 = 0, roots ±2. "4-"
    // does not parse, so c stays 4. b = 3 gives roots -1 and 4. a = 0 leaves 3x + 4 = 0, root
    // -1.33.
    const Step steps[] = {
        {type("1"), &TTarvelin::aEdit, "1", 1, 0, 0, "0.00"},
        {key(Qt::Key_Backspace), &TTarvelin::aEdit, "", 1, 0, 0, "0.00"},
        {type("-"), &TTarvelin::aEdit, "-", 1, 0, 0, "0.00"},
        {type("1"), &TTarvelin::aEdit, "-1", -1, 0, 0, "0.00"},
        {[] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
              // Two Tabs go from a to c through b, and "4" replaces c's selected "0".
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
              Type("4"); }, &TTarvelin::cEdit, "4", -1, 0, 4, "-2.00 et 2.00"},
        {type("-"), &TTarvelin::cEdit, "4-", -1, 0, 4, "-2.00 et 2.00"},
        {[] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
              // Shift+Tab goes back from c to b, where the "3" replaces the selected "0".
              Type("3"); }, &TTarvelin::bEdit, "3", -1, 3, 4, "-1.00 et 4.00"},
        {[] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
              // From b back to a, where "-1" is all selected, so one Backspace empties the field
              // without changing a.
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); },
         &TTarvelin::aEdit, "", -1, 3, 4, "-1.00 et 4.00"},
        {type("0"), &TTarvelin::aEdit, "0", 0, 3, 4, "-1.33"},
    };
    int number = 0;
    for (const Step& step : steps) {
      ++number;
      step.edit();
      const TTarvelin::State s = form->EquationState();
      const QByteArray where = "step " + QByteArray::number(number);
      // A member pointer picks the field this step expects to have the focus.
      QVERIFY2(QApplication::focusWidget() == form.get()->*step.field, where);
      QVERIFY2((form.get()->*step.field)->text() == QString::fromUtf8(step.text), where);
      QVERIFY2(s.a == step.a && s.b == step.b && s.c == step.c, where);
      QVERIFY2(form->sEdit->text() == QString::fromUtf8(step.solutions), where);
    }

    // Step 10: "1e400" pasted over the selected "3" by Shift+Insert overflows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::clipboard()->setText(QStringLiteral("1e400"));
    const SeenBox box = CloseBoxesDuring(
        [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier); });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.title, QStringLiteral("Tarvelin"));
    QCOMPARE(box.text, QStringLiteral("Floating point overflow."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The pasted text stays in the field, but b keeps its last value 3, and the solutions for a =
    // 0 are not recomputed.
    QCOMPARE(form->bEdit->text(), QStringLiteral("1e400"));
    QCOMPARE(form->EquationState().b, 3.0);
    QCOMPARE(form->sEdit->text(), QStringLiteral("-1.33"));
    // The window is active again with the focus and caret where they were.
    QTRY_VERIFY(form->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), form->bEdit);
    // The caret is at 5, the end of "1e400", where the paste left it.
    QCOMPARE(form->bEdit->cursorPosition(), 5);

    // Step 11: the next edit computes normally.
    QTest::keyClick(form->bEdit, Qt::Key_Home, Qt::ShiftModifier);
    // Shift+Home selected the whole "1e400", so "1" replaces it. 0x² + x + 4 = 0 gives -4.
    Type("1");
    QCOMPARE(form->bEdit->text(), QStringLiteral("1"));
    QCOMPARE(form->EquationState().b, 1.0);
    QCOMPARE(form->sEdit->text(), QStringLiteral("-4.00"));
  }

  // a = 1 and b = 1 give x² + x = 0, roots 0 and -1. The 154 zeros then make b = 1e154, and b² is
  // still a double.
  void overflowInTheSolver() {
    Show();
    QTest::keyClick(form->aEdit, '1');
    QTest::keyClick(form->aEdit, Qt::Key_Tab);
    QTest::keyClick(form->bEdit, '1');
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00 et -1.00"));
    Type(QByteArray(154, '0').constData());
    const QString before = form->sEdit->text();
    const double discriminant = form->EquationState().discriminant;
    // b = 1 followed by 155 zeros: b * b no longer fits a double.
    const SeenBox box = CloseBoxesDuring([] { Type("0"); });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.text, QStringLiteral("Floating point overflow."));
    QCOMPARE(form->sEdit->text(), before);
    // Unlike an overflowing coefficient, b itself is stored as 1e155. Only solving failed, so the
    // discriminant and the solutions keep their 1e154 values.
    QCOMPARE(form->EquationState().b, 1e155);
    QCOMPARE(form->EquationState().discriminant, discriminant);
    QCOMPARE(form->bEdit->text().size(), 156);
    QTRY_COMPARE(QApplication::focusWidget(), form->bEdit);
    // Backspace returns b to 1e154, and solving again gives the same text as before the overflow.
    QTest::keyClick(form->bEdit, Qt::Key_Backspace);  // the next edit computes normally
    QCOMPARE(form->sEdit->text(), before);
    QVERIFY(form->sEdit->text() != QStringLiteral("0.00 et -1.00"));
  }

  // Two pastes beyond the double range, and "2" followed by 308 zeros, which is 2e308, also beyond
  // the largest double.
  void overflowingCoefficient_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("typed");
    QTest::newRow("pasted 1e400") << QStringLiteral("1e400") << QByteArray();
    QTest::newRow("pasted 2e308") << QStringLiteral("2e308") << QByteArray();
    QTest::newRow("typed 2 and 308 zeros") << QString() << ("2" + QByteArray(308, '0'));
  }

  // a = 1, and two Tabs leave c focused with its "0" selected. A pasted overflow leaves c at 0, so
  // the solutions stay "0.00". When typed, c is 2e307 before the last zero, and the overflowing
  // key must leave c and the solutions text untouched.
  void overflowingCoefficient() {
    QFETCH(QString, pasted);
    QFETCH(QByteArray, typed);
    Show();
    Type("1");  // a = 1: "0.00"
    QTest::keyClick(form->aEdit, Qt::Key_Tab);
    QTest::keyClick(form->bEdit, Qt::Key_Tab);
    TEdit* field = form->cEdit;
    QString expected;
    SeenBox box;
    if (!pasted.isEmpty()) {
      QApplication::clipboard()->setText(pasted);
      box = CloseBoxesDuring([field] { QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier); });
      expected = pasted;
    } else {
      Type(typed.left(typed.size() - 1).constData());  // 2e307 fits
      QCOMPARE(form->sEdit->text(), QStringLiteral("Pas de Solutions r\u00E9elles"));
      form->sEdit->SetText("marker");  // to see that the overflowing edit writes nothing
      box = CloseBoxesDuring([] { Type("0"); });
      expected = QString::fromLatin1(typed);
    }
    QCOMPARE(box.count, 1);
    QCOMPARE(box.text, QStringLiteral("Floating point overflow."));
    QCOMPARE(field->text(), expected);
    // c keeps its last value that parsed: 2e307 when typed, 0 when pasted.
    const double before = pasted.isEmpty() ? 2e307 : 0.0;
    QCOMPARE(form->EquationState().c, before);
    QCOMPARE(form->sEdit->text(), pasted.isEmpty() ? QStringLiteral("marker") : QStringLiteral("0.00"));
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->cursorPosition(), int(expected.size()));
    // Removing the last character gives c = 1e40, 2e30 or 2e307, each positive, so x² + c = 0 has
    // no real roots.
    QTest::keyClick(field, Qt::Key_Backspace);  // the next edit is computed normally: c > 0
    QCOMPARE(form->sEdit->text(), QStringLiteral("Pas de Solutions r\u00E9elles"));
  }

  void pastedTextThatIsNotANumber_data() {
    // The field keeps what was pasted, character for character; the form
    // reads it in Windows-1252, where a character the code page lacks is one
    // "?". A conversion that kept only the low byte would make Cyrillic "a"
    // (U+0430) a "0", which is a number.
    QTest::addColumn<QString>("pasted");
    // What Text() must return: the field's text in Windows-1252 bytes.
    QTest::addColumn<QByteArray>("read");
    QTest::newRow("tab inside") << QStringLiteral("1\t2") << QByteArray("1\t2");
    QTest::newRow("leading tab") << QStringLiteral("\t5") << QByteArray("\t5");
    QTest::newRow("newline") << QStringLiteral("5\n") << QByteArray("5\n");
    // The NUL is kept as a byte, so the expected array is built with an explicit length of 3.
    QTest::newRow("NUL") << QString(QStringLiteral("5")) + QChar(0) + QStringLiteral("1")
                         << QByteArray("5\0" "1", 3);
    QTest::newRow("Unicode minus") << QString::fromUtf8("\xE2\x88\x92" "5") << QByteArray("?5");
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\xEF\xBC\x95") << QByteArray("?");
    QTest::newRow("Cyrillic Zhe") << QString::fromUtf8("\xD0\x96") << QByteArray("?");
    QTest::newRow("Cyrillic a") << QString::fromUtf8("\xD0\xB0") << QByteArray("?");
    QTest::newRow("outside the BMP") << QString::fromUtf8("\xF0\x9D\x9F\x93")  // a math digit
                                     << QByteArray("?");
    // U+00A0 exists in the code page, so it is read as the single byte 0xA0 and not as "?".
    QTest::newRow("no-break space") << QString::fromUtf8("\xC2\xA0" "5") << QByteArray("\xA0" "5");
  }

  // Such texts reach a field only by pasting; they leave the coefficient as it
  // was, and the solutions are computed with it.
  void pastedTextThatIsNotANumber() {
    // a = 2 and b = 4 give 2x² + 4x = 0, roots 0 and -2. Replacing "marker" with that same text
    // shows the paste triggered a new solve, with exactly one OnChange.
    QFETCH(QString, pasted);
    QFETCH(QByteArray, read);
    Show();
    Type("2");  // a = 2: "0.00"
    QTest::keyClick(form->aEdit, Qt::Key_Tab);
    Type("4");  // b = 4: "0.00 et -2.00"
    form->sEdit->SetText("marker");  // to see that the paste solves again
    QApplication::clipboard()->setText(pasted);
    form->bEdit->selectAll();
    QSignalSpy changes(form->bEdit, &TEdit::OnChange);
    QTest::keyClick(form->bEdit, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(form->bEdit->text(), pasted);
    // Text() gives the bytes the form parses, which is where characters the code page lacks become
    // "?".
    QCOMPARE(QByteArray::fromStdString(form->bEdit->Text()), read);
    QCOMPARE(form->EquationState().b, 4.0);
    QCOMPARE(form->EquationState().a, 2.0);
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00 et -2.00"));
  }

  // a = 1 and b = 3 give "0.00 et -3.00" before the paste.
  void pastedMegabyteOfDigits() {
    Show();
    Type("1");  // a = 1
    QTest::keyClick(form->aEdit, Qt::Key_Tab);
    Type("3");  // b = 3
    const QString before = form->sEdit->text();
    // Every digit goes through the accumulator, which overflows the extended
    // range long before a million digits: not a number, so b stays 3.
    QApplication::clipboard()->setText(QString(1 << 20, QLatin1Char('7')));
    form->bEdit->selectAll();
    QTest::keyClick(form->bEdit, Qt::Key_Insert, Qt::ShiftModifier);
    // The whole megabyte is kept in the field, since no length limit applies.
    QCOMPARE(form->bEdit->text().size(), 1 << 20);
    QCOMPARE(form->EquationState().b, 3.0);
    QCOMPARE(form->sEdit->text(), before);
    // A megabyte of zeros after the point is a number: 0.
    QApplication::clipboard()->setText(QStringLiteral("0.") + QString(1 << 20, QLatin1Char('0')));
    form->bEdit->selectAll();
    QTest::keyClick(form->bEdit, Qt::Key_Insert, Qt::ShiftModifier);
    // b = 0 leaves x² = 0, whose single root is shown as "0.00".
    QCOMPARE(form->EquationState().b, 0.0);
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00"));
  }

  // a = 1 and b = 5. Each of 100 pastes of "2e308" must give exactly one box and return the focus
  // to b. Afterwards b is still 5, the solutions text is unchanged, and no modal window is left
  // over.
  void hundredOverflowsInARow() {
    Show();
    Type("1");
    QTest::keyClick(form->aEdit, Qt::Key_Tab);
    Type("5");
    const QString solutions = form->sEdit->text();
    QApplication::clipboard()->setText(QStringLiteral("2e308"));
    for (int i = 0; i < 100; ++i) {
      form->bEdit->selectAll();
      const SeenBox box = CloseBoxesDuring(
          [this] { QTest::keyClick(form->bEdit, Qt::Key_Insert, Qt::ShiftModifier); });
      QCOMPARE(box.count, 1);
      QTRY_COMPARE(QApplication::focusWidget(), form->bEdit);
    }
    QCOMPARE(form->EquationState().b, 5.0);
    QCOMPARE(form->sEdit->text(), solutions);
    QVERIFY(!QApplication::activeModalWidget());
    form->bEdit->selectAll();
    Type("3");
    // With b = 3, x² + 3x = 0 gives 0 and -3, so normal solving resumes after the overflows.
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00 et -3.00"));
  }

  // Each row starts from "12" with the caret at its end. c0 means the text is unchanged, and after
  // is compared exactly.
  void keyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("xcbText");  // what the X server's key event carries
    QTest::addColumn<QString>("after");    // the field's text after the key, from "12|" (caret at end)
    QTest::addColumn<int>("cursor");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const QString c0 = QStringLiteral("12");
    auto row = [](const char* name, int key, int mods, QString text, QString after, int cursor) {
      QTest::newRow(name) << key << mods << text << after << cursor;
    };
    // Only digits, '+', '-' and the separator '.' are accepted from the keyboard. 'e', 'E', ',',
    // space and other characters are dropped even though pasted text may contain them.
    row("digit", Qt::Key_7, none, "7", "127", 3);
    row("plus", Qt::Key_Plus, shift, "+", "12+", 3);
    row("minus", Qt::Key_Minus, none, "-", "12-", 3);
    row("full stop", Qt::Key_Period, none, ".", "12.", 3);
    row("lower e", Qt::Key_E, none, "e", c0, 2);
    row("upper E", Qt::Key_E, shift, "E", c0, 2);
    row("comma", Qt::Key_Comma, none, ",", c0, 2);
    row("space", Qt::Key_Space, none, " ", c0, 2);
    row("letter", Qt::Key_Q, none, "q", c0, 2);
    row("star", Qt::Key_Asterisk, shift, "*", c0, 2);
    row("slash", Qt::Key_Slash, none, "/", c0, 2);
    row("euro sign", Qt::Key_unknown, none, QString(QChar(0x20AC)), c0, 2);
    row("outside the code page", Qt::Key_unknown, none, QString(QChar(0x0416)), c0, 2);
    // Backspace and Ctrl+H (character 8) delete one character. Ctrl+Backspace, which carries
    // character 127, does not.
    row("backspace", Qt::Key_Backspace, none, "\b", "1", 1);
    row("ctrl+h deletes", Qt::Key_H, ctrl, QString(QChar(8)), "1", 1);
    row("ctrl+backspace", Qt::Key_Backspace, ctrl, QString(QChar(127)), c0, 2);
    row("enter", Qt::Key_Return, none, "\r", c0, 2);
    row("keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", c0, 2);
    row("escape", Qt::Key_Escape, none, QString(QChar(27)), c0, 2);
    row("ctrl+c", Qt::Key_C, ctrl, QString(QChar(3)), c0, 2);
    row("ctrl+v", Qt::Key_V, ctrl, QString(QChar(22)), c0, 2);
    row("ctrl+x", Qt::Key_X, ctrl, QString(QChar(24)), c0, 2);
    row("ctrl+z", Qt::Key_Z, ctrl, QString(QChar(26)), c0, 2);
    row("ctrl+shift+z", Qt::Key_Z, ctrl | shift, QString(QChar(26)), c0, 2);
    row("ctrl+y", Qt::Key_Y, ctrl, QString(QChar(25)), c0, 2);
    row("ctrl+a", Qt::Key_A, ctrl, QString(QChar(1)), c0, 2);
    row("ctrl+k", Qt::Key_K, ctrl, QString(QChar(11)), c0, 2);
    row("ctrl+d", Qt::Key_D, ctrl, QString(QChar(4)), c0, 2);
    row("ctrl+e", Qt::Key_E, ctrl, QString(QChar(5)), c0, 2);
    // Ctrl+1 and Alt+E carry printable text from the X server, yet they are still dropped.
    row("ctrl+1", Qt::Key_1, ctrl, "1", c0, 2);
    row("alt+e", Qt::Key_E, Qt::AltModifier, "e", c0, 2);
    row("delete", Qt::Key_Delete, none, QString(QChar(127)), c0, 2);
    // Keys without text move the caret: Left to 1, Home to 0.
    row("left", Qt::Key_Left, none, "", c0, 1);
    row("home", Qt::Key_Home, none, "", c0, 0);
    // Shift+Insert pastes the clipboard's "99" at the caret, giving "1299" with the caret at 4.
    // With nothing selected, Shift+Delete and Ctrl+Insert change nothing.
    row("shift+insert pastes", Qt::Key_Insert, shift, "", "1299", 4);
    row("shift+delete cuts", Qt::Key_Delete, shift, QString(QChar(127)), c0, 2);
    row("ctrl+insert copies", Qt::Key_Insert, ctrl, "", c0, 2);
  }

  // Each key twice: once with the text QTest gives it, once with the X server's.
  void keyFilter() {
    // Pass 0 uses QTest's own key event. Pass 1 uses XcbKey with the X server's text. Key_unknown
    // rows have no QTest form, so both passes use XcbKey for them.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, xcbText);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    Show();
    KeyCounter counter;
    form->installEventFilter(&counter);
    TEdit* field = form->aEdit;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    for (int style = 0; style < 2; ++style) {
      field->setText(QStringLiteral("12"));  // no user edit: OnChange does not run
      field->setCursorPosition(2);
      QApplication::clipboard()->setText(QStringLiteral("99"));
      QSignalSpy changes(field, &TEdit::OnChange);
      QSignalSpy returns(field, &QLineEdit::returnPressed);
      if (style == 0 && key != Qt::Key_unknown) {
        QTest::keyClick(field, Qt::Key(key), mods);
      } else {
        XcbKey(field, Qt::Key(key), xcbText, mods);
      }
      const QByteArray where = style == 0 ? "QTest text" : "xcb text";
      QVERIFY2(field->text() == after, where + ": " + field->text().toUtf8());
      QVERIFY2(field->cursorPosition() == cursor, where);
      // Exactly one OnChange when the text changed, and none when it stayed "12".
      QVERIFY2(changes.count() == (after == QLatin1String("12") ? 0 : 1), where);
      // Return and keypad Enter never emit returnPressed from the field.
      QVERIFY2(returns.count() == 0, where);
      const bool copies = key == Qt::Key_Insert && mods == Qt::ControlModifier;
      // The clipboard must still hold "99". Only Ctrl+Insert, which copies, is let off this check.
      QVERIFY2(QApplication::clipboard()->text() == QLatin1String("99") || copies, where);
      QVERIFY2(field->selectedText().isEmpty(), where);
    }
    // Discarded characters do not travel on to the window either.
    const bool travels = modifiers & Qt::AltModifier;  // a system key: the window's
    // Each of the two passes sends one key, so keys that travel on are counted twice.
    QCOMPARE(counter.keys, travels ? 2 : 0);
  }

  // Ctrl+Insert copies the selected "12", and Shift+Delete cuts it. The cut is an edit, so a
  // becomes 3.
  void cutAndCopyKeysActOnTheSelection() {
    Show();
    TEdit* field = form->aEdit;
    field->setText(QStringLiteral("123"));
    field->setSelection(0, 2);
    QTest::keyClick(field, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(field->text(), QStringLiteral("3"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
    QCOMPARE(form->EquationState().a, 3.0);
  }

  // The separator is switched after the form is built. ',' passes and parses, and the roots print
  // with it. '.' still passes the filter, but it no longer parses, so a stays 2.5.
  void theCurrentSeparatorPasses() {
    Show();
    DecimalSeparator = ',';
    TEdit* field = form->aEdit;
    QTest::keyClicks(field, "2,5");
    QCOMPARE(field->text(), QStringLiteral("2,5"));
    QCOMPARE(form->EquationState().a, 2.5);
    QCOMPARE(form->sEdit->text(), QStringLiteral("0,00"));
    QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(field, ".5");
    QCOMPARE(field->text(), QStringLiteral(".5"));
    QCOMPARE(form->EquationState().a, 2.5);  // "." no longer parses: stale
  }

  // Committed input-method text is filtered one character at a time. "é" is dropped whole with no
  // OnChange, and "1a2" becomes "12" with one OnChange.
  void composedCharactersPassOneByOne() {
    Show();
    TEdit* field = form->aEdit;
    field->setText(QString());
    QSignalSpy changes(field, &TEdit::OnChange);
    QInputMethodEvent accented(QString(), {});
    accented.setCommitString(QString::fromUtf8("\xC3\xA9"));  // a dead key and e: discarded
    QApplication::sendEvent(field, &accented);
    QCOMPARE(field->text(), QString());
    QCOMPARE(changes.count(), 0);
    QInputMethodEvent mixed(QString(), {});
    mixed.setCommitString(QStringLiteral("1a2"));
    QApplication::sendEvent(field, &mixed);
    QCOMPARE(field->text(), QStringLiteral("12"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(form->EquationState().a, 12.0);
  }

  void contextMenuPasteAndUndoAreNotFiltered() {
    Show();
    TEdit* field = form->aEdit;
    QApplication::clipboard()->setText(QStringLiteral("1e3"));
    // Actions are found by their untranslated text. The menu is rebuilt before each later use so
    // its actions reflect the field's current state.
    std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    // The standard menu's actions, by their (untranslated) text.
    auto action = [&menu](const char* name) -> QAction* {
      for (QAction* a : menu->actions()) {
        if (a->text().startsWith(QLatin1String(name))) return a;
      }
      return nullptr;
    };
    field->selectAll();
    QVERIFY(action("&Paste"));
    action("&Paste")->trigger();
    QCOMPARE(field->text(), QStringLiteral("1e3"));
    // "1e3" comes in through the menu, which does not filter, and parses to 1000.
    QCOMPARE(form->EquationState().a, 1000.0);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    field->selectAll();
    menu.reset(field->createStandardContextMenu());
    action("&Paste")->trigger();
    QCOMPARE(field->text(), QStringLiteral("abc"));
    // "abc" does not parse, so a stays 1000, and 1000x² = 0 is solved again to "0.00".
    QCOMPARE(form->EquationState().a, 1000.0);  // stale, and solved with it
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00"));
    menu.reset(field->createStandardContextMenu());
    QSignalSpy changes(field, &TEdit::OnChange);
    action("&Undo")->trigger();
    QCOMPARE(field->text(), QStringLiteral("1e3"));
    // Undo brings back "1e3" and counts as exactly one edit.
    QCOMPARE(changes.count(), 1);
  }

  // The drag is simulated with enter, move and drop events. The drop is unfiltered, so "5x" stays
  // in the field. It does not parse, so all coefficients remain 0, and solving 0 = 0 says every
  // real is a solution.
  void dropIsNotFiltered() {
    Show();
    TEdit* field = form->aEdit;
    field->setText(QString());
    QMimeData data;
    data.setText(QStringLiteral("5x"));
    const QPoint at = field->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    QCOMPARE(field->text(), QStringLiteral("5x"));
    QCOMPARE(form->sEdit->text(), QStringLiteral("Tous les r\u00E9els sont des solutions"));
  }

  // Middle click pastes the X primary selection without filtering, so "2e2" keeps its 'e' and
  // parses to 200.
  void middleClickPastesTheSelection() {
    if (!QApplication::clipboard()->supportsSelection()) QSKIP("no X selection on this platform");
    Show();
    TEdit* field = form->aEdit;
    field->setText(QString());
    QApplication::clipboard()->setText(QStringLiteral("2e2"), QClipboard::Selection);
    QTest::mouseClick(field, Qt::MiddleButton, Qt::NoModifier, field->rect().center());
    QTRY_COMPARE(field->text(), QStringLiteral("2e2"));
    QCOMPARE(form->EquationState().a, 200.0);
  }

  // A 40000-digit paste is kept whole.
  void noLengthLimit() {
    Show();
    const QString digits(40000, QLatin1Char('1'));
    QApplication::clipboard()->setText(digits);
    form->aEdit->selectAll();
    form->aEdit->paste();
    QCOMPARE(form->aEdit->text().size(), 40000);
  }

  // Typing "0" over the selected "0" leaves the same text, yet it still counts as one edit and
  // solves 0 = 0.
  void typingOverTheSameTextCountsAsAnEdit() {
    Show();
    QSignalSpy changes(form->aEdit, &TEdit::OnChange);
    QTest::keyClick(form->aEdit, '0');  // over the selected "0"
    QCOMPARE(changes.count(), 1);
    QCOMPARE(form->sEdit->text(), QStringLiteral("Tous les r\u00E9els sont des solutions"));
  }

  // Tab cycles a, b, c, a, b, and each field entered has its "0" selected. Shift+Tab goes back
  // from b to a, then wraps from a to c.
  void tabOrderAndSelection() {
    Show();
    QWidget* order[] = {form->bEdit, form->cEdit, form->aEdit, form->bEdit};
    for (QWidget* next : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
      QCOMPARE(static_cast<QLineEdit*>(next)->selectedText(), QStringLiteral("0"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->aEdit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->cEdit);
  }

  // The solutions field is read-only and takes focus only on a click, so Tab never enters it.
  // Typing, Backspace and pasting leave it unchanged, but Ctrl+A then Ctrl+C copy its text. Tab
  // from it goes to a and Shift+Tab to c, so it sits between c and a in the tab order.
  void solutionsFieldIsReadOnlyButCopyable() {
    Show();
    QTest::keyClick(form->aEdit, '1');
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00"));
    QVERIFY(form->sEdit->isReadOnly());
    QCOMPARE(form->sEdit->focusPolicy(), Qt::ClickFocus);
    QTest::mouseClick(form->sEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QCOMPARE(QApplication::focusWidget(), form->sEdit);
    QTest::keyClick(form->sEdit, '5');
    QTest::keyClick(form->sEdit, Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("7"));
    QTest::keyClick(form->sEdit, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00"));
    QTest::keyClick(form->sEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->sEdit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0.00"));
    QTest::keyClick(form->sEdit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->aEdit);
    QTest::mouseClick(form->sEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QTest::keyClick(form->sEdit, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->cEdit);
  }

  // A left click near the right edge puts the caret at the end, 5, with nothing selected. A right
  // click focuses c with "0" selected and opens the menu, which the timer closes. After leaving
  // the window and coming back, c keeps caret 1 with no new selection.
  void clicksAndReactivation() {
    Show();
    TEdit* field = form->bEdit;
    field->setText(QStringLiteral("12345"));
    // A left click keeps the caret where it lands and selects nothing.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() - 5, 10));
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), QString());
    QCOMPARE(field->cursorPosition(), 5);
    // A right click enters the field with all selected and opens the menu.
    QTimer::singleShot(200, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QTest::mouseClick(form->cEdit, Qt::RightButton, Qt::NoModifier, QPoint(5, 10));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), form->cEdit);
    QCOMPARE(form->cEdit->selectedText(), QStringLiteral("0"));
    // Leaving the window and coming back selects nothing new.
    form->cEdit->setCursorPosition(1);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->cEdit);
    QCOMPARE(form->cEdit->selectedText(), QString());
    QCOMPARE(form->cEdit->cursorPosition(), 1);
  }

  // The window's size is fixed at 408 × 335, with no maximise button. Each control is checked
  // against its designed rectangle: position and height exactly, width exactly or within 21 pixels
  // for labels that size to their text.
  void layout() {
    Show();
    QCOMPARE(form->size(), QSize(408, 335));
    QCOMPARE(form->minimumSize(), QSize(408, 335));
    QCOMPARE(form->maximumSize(), QSize(408, 335));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!form->windowIcon().isNull());

    struct Expected {
      QWidget* control;
      QRect designed;
      bool autoSized;
    };
    const Expected table[] = {
        {form->aLabel, {8, 91, 60, 13}, true},
        {form->bLabel, {8, 132, 60, 13}, true},
        {form->cLabel, {8, 172, 60, 13}, true},
        {form->sLabel, {8, 236, 49, 13}, true},
        {form->Label, {16, 12, 363, 13}, false},  // word-wrapped: keeps its width
        {form->equationLabel, {137, 29, 128, 23}, true},
        {form->bisLabel, {8, 55, 393, 13}, true},
        {form->aEdit, {104, 87, 289, 21}, false},
        {form->bEdit, {104, 127, 289, 21}, false},
        {form->cEdit, {104, 167, 289, 21}, false},
        {form->sEdit, {104, 231, 289, 21}, false},
        {form->GroupBox1, {14, 281, 377, 48}, false},
        {form->Label1, {132, 11, 112, 15}, true},
        {form->Label2, {72, 27, 232, 15}, true},
    };
    for (const Expected& e : table) {
      const QRect got = e.control->geometry();
      const QByteArray name = e.control->objectName().toUtf8();
      QVERIFY2(got.topLeft() == e.designed.topLeft(), name);
      QVERIFY2(got.height() == e.designed.height(), name + " height " + QByteArray::number(got.height()));
      if (e.autoSized) {
        // The substitute fonts are not the designed ones: a label takes its own
        // text's width, which stays within a few pixels of the designed one.
        QVERIFY2(std::abs(got.width() - e.designed.width()) <= 21,
                 name + " width " + QByteArray::number(got.width()));
      } else {
        QVERIFY2(got.width() == e.designed.width(), name);
      }
      // The control's bottom-right corner, mapped into the form's coordinates, must lie inside the
      // window.
      QVERIFY2(form->rect().contains(e.control->mapTo(form.get(), e.control->rect().bottomRight())),
               name + " runs outside the window");
    }
    // The two lines of the box sit about centred in it.
    for (QWidget* line : {form->Label1, form->Label2}) {
      // The right margin is the box width minus right() minus 1, because QRect::right() is left +
      // width - 1.
      const int left = line->x(), right = form->GroupBox1->width() - line->geometry().right() - 1;
      QVERIFY2(std::abs(left - right) <= 2, line->objectName().toUtf8());
    }
    // The substitutes are the installed fonts the layout was measured with.
    QCOMPARE(QFontInfo(form->aLabel->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(form->equationLabel->font()).family(), QStringLiteral("Comic Neue"));
    QCOMPARE(QFontInfo(form->Label1->font()).family(), QStringLiteral("Comic Neue"));
    // The designed colours are the desktop palette's roles.
    const QPalette system = QApplication::palette();
    QCOMPARE(form->sEdit->palette().color(QPalette::Base), system.color(QPalette::ToolTipBase));
    QCOMPARE(form->Label1->palette().color(QPalette::WindowText), system.color(QPalette::Highlight));
    QCOMPARE(form->aEdit->palette().color(QPalette::Base), system.color(QPalette::Base));

    // If TARVELIN_SCREENSHOT names a file, the grabbed window is saved there.
    const QString shot = qEnvironmentVariable("TARVELIN_SCREENSHOT");
    const QPixmap pixmap = form->grab();
    // Compared in device-independent pixels, so a scaled screen still gives 408 × 335.
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(408, 335));
    if (!shot.isEmpty()) QVERIFY(pixmap.save(shot));
  }

  // Each field's accessible name is its label's text, and its role is EditableText. Only the
  // solutions field is read-only.
  void fieldsAreNamedByTheirLabels() {
    Show();
    const std::pair<QWidget*, const char*> fields[] = {{form->aEdit, "Valeur de a :"},
                                                      {form->bEdit, "Valeur de b :"},
                                                      {form->cEdit, "Valeur de c :"},
                                                      {form->sEdit, "Solutions :"}};
    for (const auto& [field, name] : fields) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
      QVERIFY(accessible);
      QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(name));
      QCOMPARE(accessible->role(), QAccessible::EditableText);
      QCOMPARE(bool(accessible->state().readOnly), field == form->sEdit);
    }
    // No caption shows an accelerator.
    for (TLabel* label : form->findChildren<TLabel*>()) QVERIFY(!label->text().contains('&'));

    // The solutions field tells assistive technology of each new text. Qt
    // sends these events only while an accessibility bridge is active: on X11
    // with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and the accessibility bus up
    // (the X11 run has both; with_atspi.sh says so in TARVELIN_ATSPI_UP).
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 3000)) {
      // On the offscreen platform the test is skipped. On X11 it fails if TARVELIN_ATSPI_UP says
      // the bus is up; otherwise it is skipped.
      if (!OnX11()) QSKIP("the offscreen platform has no accessibility bridge");
      if (qEnvironmentVariable("TARVELIN_ATSPI_UP") == QLatin1String("1")) {
        QFAIL("the accessibility bus is up, yet Qt's accessibility bridge never became active");
      }
      TARVELIN_QSKIP_MISSING(
          "the accessibility bus, for Qt's accessibility bridge (run under "
          "tests/ui/with_atspi.sh; package at-spi2-core)");
    }
    // Only the solutions field is watched, and the handler is installed just around these three
    // keys, then removed so later tests record nothing.
    accessibilityEvents.clear();
    accessibilityWatched = form->sEdit;
    QAccessible::installUpdateHandler(RecordAccessibilityEvent);
    QTest::keyClick(form->aEdit, '1');
    QTest::keyClick(form->aEdit, Qt::Key_Tab);
    QTest::keyClick(form->bEdit, '3');
    QAccessible::installUpdateHandler(nullptr);
    accessibilityWatched = nullptr;
    QStringList announced;
    for (const auto& [type, text] : accessibilityEvents) {
      // Inserted into the empty field the first time, then updated.
      if (type == QAccessible::TextInserted || type == QAccessible::TextUpdated) announced << text;
    }
    // a = 1 gives "0.00", inserted into the empty field. b = 3 then gives x² + 3x = 0, announced
    // as an update.
    QCOMPARE(announced, QStringList({QStringLiteral("0.00"), QStringLiteral("0.00 et -3.00")}));
  }

  // A screen reader reads a field's line from its text attributes: one run
  // must cover the whole text, or the line is read short ("1e400" as "1e40").
  void fieldsTextIsOneAttributeRun() {
    // For each text, the character count and text must match. Attributes at every offset from 0
    // through the length must report one run (0, length), and one past that must report (-1, -1).
    // For the empty text, offset 0 gives (0, 0).
    Show();
    const char* texts[] = {"0", "-3", "1e400", ""};
    for (const char* text : texts) {
      form->bEdit->setText(QString::fromLatin1(text));
      QAccessibleTextInterface* accessible =
          QAccessible::queryAccessibleInterface(form->bEdit)->textInterface();
      QVERIFY(accessible);
      const int length = static_cast<int>(qstrlen(text));
      QCOMPARE(accessible->characterCount(), length);
      QCOMPARE(accessible->text(0, length), QString::fromLatin1(text));
      for (int offset = 0; offset <= length; ++offset) {
        int start = -2, end = -2;
        accessible->attributes(offset, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, length));
      }
      int start = 0, end = 0;
      accessible->attributes(length + 1, &start, &end);
      QCOMPARE(std::pair(start, end), std::pair(-1, -1));
    }
  }

  // What a screen reader edits goes through the field's edits, so the roots
  // follow; the solutions field offers no edits at all.
  void screenReaderEditsReachTheForm() {
    // replaceText turns "0" into "1" and solves. insertText and deleteText add and then remove a
    // leading "-". A range past the end of the text is refused and leaves "1".
    Show();
    QAccessibleEditableTextInterface* a =
        QAccessible::queryAccessibleInterface(form->aEdit)->editableTextInterface();
    QVERIFY(a);
    a->replaceText(0, 1, QStringLiteral("1"));
    QCOMPARE(form->aEdit->text(), QStringLiteral("1"));
    QCOMPARE(form->sEdit->text(), QStringLiteral("0.00"));
    a->insertText(0, QStringLiteral("-"));
    QCOMPARE(form->aEdit->text(), QStringLiteral("-1"));
    a->deleteText(0, 1);
    QCOMPARE(form->aEdit->text(), QStringLiteral("1"));
    a->replaceText(0, 5, QStringLiteral("2"));  // past the end: refused
    QCOMPARE(form->aEdit->text(), QStringLiteral("1"));
    QAccessibleInterface* s = QAccessible::queryAccessibleInterface(form->sEdit);
    // The solutions field offers no editable interface, yet its value is still readable.
    QVERIFY(!s->editableTextInterface());
    QCOMPARE(s->text(QAccessible::Value), QStringLiteral("0.00"));
  }

  // A new application palette must reach the window. sEdit's base follows ToolTipBase, Label1's
  // text follows Highlight and equationLabel's window follows Window. The saved palette is
  // restored at the end, and sEdit follows it back.
  void followsTheDesktopsTheme() {
    Show();
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(32, 32, 32));
    dark.setColor(QPalette::ToolTipBase, QColor(48, 48, 16));
    dark.setColor(QPalette::Highlight, QColor(0, 96, 160));
    QApplication::setPalette(dark);
    QTRY_COMPARE(form->sEdit->palette().color(QPalette::Base), QColor(48, 48, 16));
    QCOMPARE(form->Label1->palette().color(QPalette::WindowText), QColor(0, 96, 160));
    QCOMPARE(form->equationLabel->palette().color(QPalette::Window), QColor(32, 32, 32));
    QApplication::setPalette(saved);
    QTRY_COMPARE(form->sEdit->palette().color(QPalette::Base), saved.color(QPalette::ToolTipBase));
  }

  // Run once per screen configuration (see CMakeLists.txt).
  void centring() {
    // The expected top-left position for each listed primary-screen size. Any other size fails the
    // test.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    struct Place {
      QSize screen;
      QPoint topLeft;
    };
    const Place places[] = {
        {{1024, 768}, {304, 203}}, {{800, 600}, {192, 119}}, {{1920, 1080}, {752, 359}},
        {{400, 600}, {-8, 119}},   {{399, 600}, {-8, 119}},  {{1024, 361}, {304, 0}},
    };
    const Place* expected = nullptr;
    for (const Place& p : places) {
      if (p.screen == screen) expected = &p;
    }
    if (!expected) QFAIL("no expectation for this screen size");
    // The position is already set on the form before it is shown.
    QCOMPARE(form->pos(), expected->topLeft);  // placed before it is shown
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // After showing, the position is checked again except on X11.
    if (!OnX11()) QCOMPARE(form->pos(), expected->topLeft);
  }
};

// The application object must exist before any form is built, and the title gives box captions
// "Tarvelin".
int main(int argc, char** argv) {
  TApplication application(argv[0]);
  application.SetTitle("Tarvelin");
  WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
