// The application object: error reporting, form creation, the show request and
// the decimal separator over the program's life.
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

#include "core/number_text.h"
#include "tests/missing.h"
#include "tests/ui/ui_test_support.h"
#include "ui/application.h"
#include "form/tarvelin.h"

namespace {

// The separator read when the application object was built, before any form.
char separatorAtStart = 0;

// A form that checks, while it is being built, where the application stores it.
class ProbeForm : public TForm {
 public:
  // Both members are static so the constructor, which runs inside CreateForm, can see which
  // pointer variable CreateForm was handed. referenceWasSet becomes true only if that variable
  // already held this very object when the constructor body ran, which shows that CreateForm
  // assigns the reference before construction finishes.
  static ProbeForm* reference;
  static bool referenceWasSet;
  explicit ProbeForm(QObject* Owner) : TForm(Owner) { referenceWasSet = reference == this; }
};
ProbeForm* ProbeForm::reference = nullptr;
bool ProbeForm::referenceWasSet = false;

// Construction always throws Exception("Construction failed"), so a test can see what CreateForm
// does with the caller's reference and with MainForm when a form cannot be built.
class FailingForm : public TForm {
 public:
  explicit FailingForm(QObject* Owner) : TForm(Owner) { throw Exception("Construction failed"); }
};

// An object whose handling of an event throws, outside any handler of ours.
class Thrower : public QObject {
 public:
  // Counts the User events delivered. It is raised before the throw, so a test can wait until both
  // posted events have arrived even though each one ends in an exception.
  int handled = 0;
  // Every other event type goes to QObject, so the object otherwise behaves normally. Only
  // QEvent::User throws EOverflow, which unwinds out of event() into the application's event loop
  // with no handler of ours in between.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++handled;
    throw EOverflow();
  }
};

// Runs thrower inside CloseBoxesDuring, so any box HandleException shows is recorded in the
// returned SeenBox and closed. catch (...) sends exceptions of every type, not only Exception, to
// HandleException with a null sender, which is how the non-Exception cases below reach the
// reporter.
SeenBox Report(const std::function<void()>& thrower) {
  return CloseBoxesDuring([&] {
    try {
      thrower();
    } catch (...) {
      Application->HandleException(nullptr);
    }
  });
}

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  // Puts back everything a test may change: no main form, the normal show command, format settings
  // following the environment, LC_ALL back to French and the separator back to '.'. Each test then
  // starts from the same state, whatever order they run in.
  void cleanup() {
    Application->MainForm = nullptr;
    Application->ShowCommand = SW_SHOWNORMAL;
    Application->UpdateFormatSettings = true;
    qputenv("LC_ALL", "fr_FR.UTF-8");
    DecimalSeparator = '.';
  }

  // Each row pairs the raw message bytes with the expected box text. A full stop is added after a
  // letter, a digit, a slash or a high byte, and not after '.', '!', ')', ',', '-' or a space. An
  // empty message stays empty. '/' (0x2F) is the code just above '.' (0x2E), so that row checks
  // the edge of the rule.
  void periodRule_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in a letter") << QByteArray("Floating point overflow")
                                      << QStringLiteral("Floating point overflow.");
    QTest::newRow("ends in a digit") << QByteArray("code 12") << QStringLiteral("code 12.");
    QTest::newRow("ends in a slash, just above the stop") << QByteArray("a/") << QStringLiteral("a/.");
    // The message is bytes: 0xE9 must show as U+00E9, so the reporter decodes the bytes one
    // character per byte rather than as UTF-8.
    QTest::newRow("ends in an accented letter") << QByteArray("r\xE9" "el")
                                                << QStringLiteral("r\u00E9el.");
    QTest::newRow("ends in a high byte") << QByteArray("caf\xE9") << QStringLiteral("caf\u00E9.");
    QTest::newRow("ends in a stop") << QByteArray("Done.") << QStringLiteral("Done.");
    QTest::newRow("ends in a bang") << QByteArray("Stop !") << QStringLiteral("Stop !");
    QTest::newRow("ends in a parenthesis") << QByteArray("(x)") << QStringLiteral("(x)");
    QTest::newRow("ends in a comma") << QByteArray("a,") << QStringLiteral("a,");
    QTest::newRow("ends in a minus") << QByteArray("a-") << QStringLiteral("a-");
    QTest::newRow("ends in a space") << QByteArray("trailing ") << QStringLiteral("trailing ");
    QTest::newRow("empty") << QByteArray() << QString();
  }

  // Besides the period rule, every report must be exactly one box titled with the application
  // title, with the critical icon and only an Ok button.
  void periodRule() {
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);
    const SeenBox box = Report([&] { throw Exception(message.toStdString()); });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.text, shown);
    QCOMPARE(box.title, QStringLiteral("Tarvelin"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  // EAbort shows no box, and neither does a class derived from it. Quiet is a local subclass that
  // checks derived types are recognised too.
  void abortIsSilent() {
    QCOMPARE(Report([] { throw EAbort(); }).count, 0);
    struct Quiet : EAbort {};
    QCOMPARE(Report([] { throw Quiet(); }).count, 0);
  }

  // A std::runtime_error still gets a box, with what() run through the period rule ("boom" becomes
  // "boom."). A thrown int carries no message, yet it still gets exactly one box, whose text is
  // empty.
  void otherExceptionsAreReportedToo() {
    QCOMPARE(Report([] { throw std::runtime_error("boom"); }).text, QStringLiteral("boom."));
    const SeenBox box = Report([] { throw 42; });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.text, QString());
  }

  // While OnException is assigned, it receives the Exception and no box appears. The raw message
  // reaches it without the added period. The handler is cleared before the comparisons: a failing
  // QCOMPARE returns at once, and it would otherwise leave a handler that refers to the dead local
  // seen.
  void onExceptionTakesOverWhenAssigned() {
    QString seen;
    Application->OnException = [&seen](QObject*, const Exception& E) {
      seen = QString::fromStdString(E.Message);
    };
    const SeenBox box = Report([] { throw EZeroDivide(); });
    Application->OnException = nullptr;
    QCOMPARE(box.count, 0);
    QCOMPARE(seen, QStringLiteral("Floating point division by zero"));
  }

  // A 300-character title gives a caption of its first 255 characters. The title is restored
  // before the comparisons, so a failure cannot leak the long title into later tests.
  void captionIsTheTitleCutAt255() {
    Application->SetTitle(std::string(300, 'T'));
    const SeenBox box = Report([] { throw EInvalidOp(); });
    Application->SetTitle("Tarvelin");
    QCOMPARE(box.title, QString(255, QLatin1Char('T')));
    QCOMPARE(box.text, QStringLiteral("Invalid floating point operation."));
  }

  // Both posted User events throw from event(). Two boxes must appear, which shows that the loop
  // goes on dispatching after the first exception. QTRY_COMPARE spins the event loop until both
  // events are handled, and it runs inside CloseBoxesDuring so each box is closed as it appears.
  void anEventThatThrowsIsReportedAndTheLoopGoesOn() {
    Thrower thrower;
    const SeenBox box = CloseBoxesDuring([&] {
      QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
      QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
      QTRY_COMPARE(thrower.handled, 2);
    });
    QCOMPARE(box.count, 2);
    QCOMPARE(box.text, QStringLiteral("Floating point overflow."));
  }

  // CreateForm stores the new form in the caller's variable before the constructor body runs. The
  // first form created becomes MainForm and is not shown.
  void createFormFillsTheReferenceFirstAndClearsItOnFailure() {
    Application->CreateForm(ProbeForm::reference);
    QVERIFY(ProbeForm::referenceWasSet);
    QVERIFY(ProbeForm::reference);
    QCOMPARE(Application->MainForm, ProbeForm::reference);
    QVERIFY(!ProbeForm::reference->isVisible());

    // The variable starts non-null, so the later check that CreateForm set it to null on failure
    // means something.
    FailingForm* failing = reinterpret_cast<FailingForm*>(&separatorAtStart);  // any non-null
    try {
      Application->CreateForm(failing);
      QFAIL("no exception");
    } catch (const Exception& E) {
      QCOMPARE(QString::fromStdString(E.Message), QStringLiteral("Construction failed"));
    }
    // After the throw, the reference is null and the earlier form remains MainForm.
    QVERIFY(!failing);
    QCOMPARE(Application->MainForm, ProbeForm::reference);  // the first form stays the main one
  }

  // Columns: the show command, whether the form has a fixed size, and the expected
  // minimised/maximised bits. A maximise request ends in the normal state when the form's size is
  // fixed, and in the maximised state only when it can be resized.
  void runShowsTheMainFormAsRequested_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("fixedSize");
    QTest::addColumn<int>("state");
    QTest::newRow("normal") << int(SW_SHOWNORMAL) << true << int(Qt::WindowNoState);
    QTest::newRow("minimised without activating")
        << int(SW_SHOWMINNOACTIVE) << true << int(Qt::WindowMinimized);
    QTest::newRow("maximised, fixed size: shown normally")
        << int(SW_SHOWMAXIMIZED) << true << int(Qt::WindowNoState);
    QTest::newRow("maximised, sizeable") << int(SW_SHOWMAXIMIZED) << false << int(Qt::WindowMaximized);
  }

  // Runs the real Run loop with a stack-allocated form as MainForm. After 100 ms a timer samples
  // the window state, then closes the form, and that close ends Run. The 5-second Terminate only
  // stops a loop that would otherwise hang.
  void runShowsTheMainFormAsRequested() {
    QFETCH(int, request);
    QFETCH(bool, fixedSize);
    QFETCH(int, state);
    ProbeForm form(Application);
    if (fixedSize) {
      form.setFixedSize(408, 335);
    } else {
      form.resize(408, 335);
    }
    Application->MainForm = &form;
    Application->ShowCommand = request;
    Qt::WindowStates seen;
    bool visible = false;
    QTimer::singleShot(100, [&] {
      seen = form.windowState();
      visible = form.isVisible();
      form.close();  // closing the main form ends the loop
    });
    QTimer::singleShot(5000, Application, &TApplication::Terminate);  // a safety net only
    Application->Run();
    // Masked to the minimised and maximised bits, so other state flags such as WindowActive do not
    // affect the comparison.
    QCOMPARE(int(seen & (Qt::WindowMinimized | Qt::WindowMaximized)), state);
    if (fixedSize) QCOMPARE(form.size(), QSize(408, 335));
    // Visibility is required only when the form was not asked to be minimised.
    if (state != Qt::WindowMinimized) QVERIFY(visible);
  }

  // With no main form, Run must return without entering a loop. The one-second bound allows for a
  // slow machine.
  void runReturnsAtOnceWithoutAMainForm() {
    Application->MainForm = nullptr;
    QElapsedTimer timer;
    timer.start();
    Application->Run();
    QVERIFY(timer.elapsed() < 1000);
  }

  // main() reads DecimalSeparator right after the application object is built, under
  // LC_ALL=fr_FR.UTF-8, so it must be ','. Building a TTarvelin then sets it to '.' whatever it
  // held, here ','.
  void separatorFollowsTheLocaleThenTheWindow() {
    QCOMPARE(separatorAtStart, ',');  // LC_ALL=fr_FR.UTF-8 when the process started
    DecimalSeparator = ',';
    TTarvelin form(Application);
    QCOMPARE(DecimalSeparator, '.');
  }

  // An empty value means the variable is unset. LC_ALL wins over LC_NUMERIC, which wins over LANG.
  // A locale with an @modifier still gives ','. No variable at all, or "C", gives '.', and the
  // ar_EG row expects '.' too.
  void userSeparatorFromTheEnvironment_data() {
    QTest::addColumn<QByteArray>("all");
    QTest::addColumn<QByteArray>("numeric");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<char>("separator");
    QTest::newRow("LC_ALL first") << QByteArray("de_DE.UTF-8") << QByteArray("en_US.UTF-8")
                                  << QByteArray("en_US.UTF-8") << ',';
    QTest::newRow("then LC_NUMERIC") << QByteArray() << QByteArray("fr_FR.UTF-8")
                                     << QByteArray("en_US.UTF-8") << ',';
    QTest::newRow("then LANG") << QByteArray() << QByteArray() << QByteArray("fr_CA.UTF-8") << ',';
    QTest::newRow("English") << QByteArray("en_GB.UTF-8") << QByteArray() << QByteArray() << '.';
    QTest::newRow("modifier") << QByteArray("fr_FR@euro") << QByteArray() << QByteArray() << ',';
    QTest::newRow("none at all") << QByteArray() << QByteArray() << QByteArray() << '.';
    QTest::newRow("C") << QByteArray("C") << QByteArray() << QByteArray() << '.';
    QTest::newRow("beyond the code page") << QByteArray("ar_EG.UTF-8") << QByteArray()
                                          << QByteArray() << '.';
  }

  // Only LC_NUMERIC and LANG are saved and restored here, because cleanup() already puts LC_ALL
  // back to fr_FR.UTF-8.
  void userSeparatorFromTheEnvironment() {
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, numeric);
    QFETCH(QByteArray, lang);
    QFETCH(char, separator);
    const QByteArray saved[] = {qgetenv("LC_NUMERIC"), qgetenv("LANG")};
    auto set = [](const char* name, const QByteArray& value) {
      if (value.isEmpty()) {
        qunsetenv(name);
      } else {
        qputenv(name, value);
      }
    };
    set("LC_ALL", all);
    set("LC_NUMERIC", numeric);
    set("LANG", lang);
    // Read between setting and restoring the variables, so a failing compare cannot leave the
    // environment changed for later tests.
    const char got = UserDecimalSeparator();
    set("LC_NUMERIC", saved[0]);
    set("LANG", saved[1]);
    QCOMPARE(got, separator);
  }

  // Each LocaleChange sent to the application rereads the separator from the environment as it is
  // at that moment, so changing LC_ALL between sends changes the result.
  void localeChangeEventRereadsTheSeparator() {
    DecimalSeparator = '.';
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
    QCOMPARE(DecimalSeparator, ',');
    qputenv("LC_ALL", "en_US.UTF-8");  // read afresh each time
    QCoreApplication::sendEvent(Application, &change);
    QCOMPARE(DecimalSeparator, '.');

    // With UpdateFormatSettings off, the same event leaves the separator as it is, even though
    // LC_ALL now names a ',' locale.
    Application->UpdateFormatSettings = false;
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QCoreApplication::sendEvent(Application, &change);
    QCOMPARE(DecimalSeparator, '.');
  }

  // Needs a session bus to carry the desktop's settings signal. Building the form sets '.', and
  // "2.5" typed into a gives a = 2.5 with b = c = 0, so the only root is 0, shown as "0.00".
  void desktopSettingsBroadcastRereadsTheSeparator() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
      TARVELIN_QSKIP_MISSING("a session bus: run under dbus-run-session");
    }
    TTarvelin form(Application);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.aEdit, "2.5");
    QCOMPARE(form.sEdit->text(), QStringLiteral("0.00"));
    QCOMPARE(DecimalSeparator, '.');

    // Any setting at all, from another process, as a desktop would send it.
    const int sent = QProcess::execute(QStringLiteral("dbus-send"),
                                       {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                                        QStringLiteral("/org/freedesktop/portal/desktop"),
                                        QStringLiteral("org.freedesktop.portal.Settings.SettingChanged"),
                                        QStringLiteral("string:org.gnome.desktop.interface"),
                                        QStringLiteral("string:clock-format"),
                                        QStringLiteral("variant:string:24h")});
    // dbus-send exits with 0 once the signal is sent. The separator switches to ',' only when the
    // application receives that signal, so the next check waits for it.
    QCOMPARE(sent, 0);
    QTRY_COMPARE(DecimalSeparator, ',');
    QCOMPARE(form.sEdit->text(), QStringLiteral("0.00"));  // nothing is solved again

    // From now on "," and "." can be typed, only "," converts, and roots print with it.
    form.aEdit->selectAll();
    // With ',' as the separator, "2,5" passes the key filter and parses to 2.5.
    QTest::keyClicks(form.aEdit, "2,5");
    QCOMPARE(form.aEdit->text(), QStringLiteral("2,5"));
    QCOMPARE(form.EquationState().a, 2.5);
    QTest::keyClick(form.aEdit, Qt::Key_Tab);
    QTest::keyClicks(form.bEdit, "1");
    // 2.5x² + x = 0 has the roots 0 and -0.4, printed with the new ','.
    QCOMPARE(form.sEdit->text(), QStringLiteral("0,00 et -0,40"));
    form.bEdit->selectAll();
    // '.' still passes the filter, but with ',' as the separator it no longer parses.
    QTest::keyClicks(form.bEdit, "2.5");
    QCOMPARE(form.bEdit->text(), QStringLiteral("2.5"));
    QCOMPARE(form.EquationState().b, 2.0);  // "2" converted; "2." and "2.5" do not
  }
};

// The application object must exist before DecimalSeparator is read. separatorAtStart is taken
// before any form exists, because building a TTarvelin resets the separator. The title is set so
// every box caption compares equal to "Tarvelin".
int main(int argc, char** argv) {
  TApplication application(argv[0]);
  separatorAtStart = DecimalSeparator;
  application.SetTitle("Tarvelin");
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
