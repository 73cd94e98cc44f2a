// What the program says, before the toolkit starts, when no display can be
// used; and the socket probes that tell it so.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "ui/display_check.h"

// Registers DisplayFacts with the meta-type system so it can be a QTest data column and be read
// back by QFETCH.
Q_DECLARE_METATYPE(DisplayFacts)

class DisplayCheckTest : public QObject {
  Q_OBJECT

 private slots:
  // The chosen row sets only platformChosen, and a platform the user chose yields no message
  // whatever else holds. "nothing named" uses default facts, with no Wayland and no X display.
  void message_data() {
    QTest::addColumn<DisplayFacts>("facts");
    // Empty: the program starts. Otherwise each text must be in the message.
    QTest::addColumn<QStringList>("says");
    const QString none;
    // Arguments, in order: the Wayland socket path, whether the Wayland platform plugin is
    // installed, whether a compositor answers, then the same three for X with its DISPLAY value.
    // platformChosen stays false.
    auto facts = [](std::string wayland, bool wPlugin, bool wAnswers, std::string x, bool xPlugin,
                    bool xAnswers) {
      DisplayFacts f;
      f.wayland = std::move(wayland);
      f.waylandPlugin = wPlugin;
      f.waylandAnswers = wAnswers;
      f.x = std::move(x);
      f.xPlugin = xPlugin;
      f.xAnswers = xAnswers;
      return f;
    };
    DisplayFacts chosen;
    chosen.platformChosen = true;
    QTest::newRow("platform chosen by the user") << chosen << QStringList{};
    QTest::newRow("nothing named") << DisplayFacts{} << QStringList{"aucun affichage", "xvfb-run"};
    QTest::newRow("Wayland usable") << facts("/run/w-0", true, true, "", false, false) << QStringList{};
    QTest::newRow("X usable") << facts("", false, false, ":0", true, true) << QStringList{};
    // Either display alone is enough: an unusable Wayland next to a usable X yields no message.
    QTest::newRow("Wayland without its platform, X usable")
        << facts("/run/w-0", false, true, ":0", true, true) << QStringList{};
    QTest::newRow("Wayland without its platform, no X")
        << facts("/run/w-0", false, true, "", false, false)
        << QStringList{"Wayland platform is not installed", "qt6-wayland", "DISPLAY is not set",
                       "xvfb-run"};
    QTest::newRow("Wayland socket dead, no X")
        << facts("/run/w-0", true, false, "", false, false)
        << QStringList{"no Wayland compositor answers at /run/w-0", "DISPLAY is not set"};
    QTest::newRow("Wayland without its platform, X dead")
        << facts("/run/w-0", false, false, ":7", true, false)
        << QStringList{"qt6-wayland", "no X server answers at DISPLAY=:7"};
    QTest::newRow("X without its platform")
        << facts("", false, false, ":0", false, true) << QStringList{"libqxcb"};
    QTest::newRow("X dead") << facts("", false, false, ":3", true, false)
                            << QStringList{"no X server answers at DISPLAY=:3", "xvfb-run"};
  }

  // An empty says list means NoDisplayMessage must return an empty string. Otherwise every
  // fragment must appear, the message must end in a newline, and it must be exactly one line
  // whenever a Wayland or X display was named.
  void message() {
    QFETCH(DisplayFacts, facts);
    QFETCH(QStringList, says);
    const QString message = QString::fromStdString(NoDisplayMessage(facts));
    if (says.isEmpty()) {
      QCOMPARE(message, QString());
      return;
    }
    for (const QString& text : says) QVERIFY2(message.contains(text), qPrintable(message));
    QVERIFY(message.endsWith('\n'));
    // One line when a display is named but cannot be used.
    if (!facts.wayland.empty() || !facts.x.empty()) QCOMPARE(message.count('\n'), 1);
  }

  // LocalXSocket maps ":N", ":N.S" and "unix:N" to /tmp/.X11-unix/XN, with the screen number
  // dropped (":12.1" gives X12). A host name, a missing or non-numeric display number, or a
  // missing colon gives an empty string.
  void local_x_socket_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("socket");
    QTest::newRow(":0") << ":0" << "/tmp/.X11-unix/X0";
    QTest::newRow(":12.1") << ":12.1" << "/tmp/.X11-unix/X12";
    QTest::newRow("unix:3") << "unix:3" << "/tmp/.X11-unix/X3";
    QTest::newRow("remote") << "localhost:10.0" << "";
    QTest::newRow("no number") << ":" << "";
    QTest::newRow("not a number") << ":x" << "";
    QTest::newRow("no colon") << "0" << "";
  }

  void local_x_socket() {
    QFETCH(QString, display);
    QFETCH(QString, socket);
    QCOMPARE(QString::fromStdString(LocalXSocket(display.toStdString())), socket);
  }

  // The Wayland socket is looked up where libwayland looks (the runtime
  // folder), and counts only while something listens on it.
  void wayland_socket_probe() {
    // The environment is set so only Wayland is in play. WAYLAND_DISPLAY names a socket inside a
    // fresh runtime folder, and WAYLAND_SOCKET, DISPLAY and QT_QPA_PLATFORM are unset, which keeps
    // platformChosen false and x empty.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QByteArray path = runtime.filePath("wayland-test").toLocal8Bit();
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    qunsetenv("WAYLAND_SOCKET");
    qunsetenv("DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");

    // Before anything listens, the path is already resolved under XDG_RUNTIME_DIR, but
    // waylandAnswers is false.
    DisplayFacts facts = ReadDisplayFacts();
    QCOMPARE(QString::fromStdString(facts.wayland), QString::fromLocal8Bit(path));
    QVERIFY(!facts.waylandAnswers);

    // A Unix stream socket bound and listening at that path makes the probe succeed. It is closed
    // right after the facts are read, and the socket file goes away with the temporary folder.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address is zero-initialised, so the path copied without its terminating NUL still ends in a
    // zero byte.
    std::memcpy(address.sun_path, path.constData(), path.size());
    QCOMPARE(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(listen(listener, 1), 0);
    facts = ReadDisplayFacts();
    close(listener);
    QVERIFY(facts.waylandAnswers);
    QVERIFY(!facts.platformChosen);
    QVERIFY(facts.x.empty());
  }
};

// QTEST_APPLESS_MAIN creates no QApplication, matching the checks the program makes before the
// toolkit starts.
QTEST_APPLESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
