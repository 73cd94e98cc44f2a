// The application object: start-up, the event loop, the main form, error
// reporting and the locale's number formats.
#pragma once

#include <QApplication>
#include <string>

#include "core/exceptions.h"
#include "form/shared_application.h"
#include "ui/forms.h"

class TApplication : public QApplication, public SharedApplication<TApplication> {
  Q_OBJECT

 public:
  // The toolkit sees only the program's name: the program has no arguments of
  // its own and passes none on. The toolkit's environment variables
  // (QT_QPA_PLATFORM and the like) still apply.
  explicit TApplication(const char* ProgramName);
  ~TApplication() override;

  // The title also names the program to the desktop.
  void SetTitle(const std::string& Title);

  // Shows the main form as the show request says and runs the event loop until
  // Terminate. Returns at once when there is no main form.
  void Run();
  void Terminate();

  // Reports the exception being handled (call it from a catch block): EAbort is
  // silent; otherwise OnException when assigned, else ShowException.
  void HandleException(QObject* Sender);
  // The error box: the message with the period rule, the title as caption, one
  // OK button and the stop icon, modal to the whole program.
  void ShowException(const Exception& E);

  // The last net: an exception that escapes the dispatch of any event is
  // reported with the application as Sender, and the loop goes on.
  bool notify(QObject* receiver, QEvent* e) override;

 protected:
  bool event(QEvent* e) override;

 private slots:
  // The desktop portal's SettingChanged(namespace, key, value); which setting
  // changed does not matter.
  void PortalSettingChanged();

 private:
  void SettingsChanged();
};

extern TApplication* Application;

// The user's decimal separator: the first character of the decimal point of the
// locale named by LC_ALL, else LC_NUMERIC, else LANG, as a Windows-1252 byte;
// '.' when there is none or the code page lacks it.
char UserDecimalSeparator();
