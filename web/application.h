// The application object of a page: start-up, the main form, error reporting
// and the browser language's number formats.
//
// A page has no message loop of its own: the browser's runs before and after
// the program's start-up, and every event reaches the program through the
// page's listeners (web/events.cpp). So Run shows the main form and returns,
// and the application object lives as long as the page.
#pragma once

#include "core/exceptions.h"
#include "form/shared_application.h"
#include "forms.h"

class TApplication : public TObject, public SharedApplication<TApplication> {
 public:
  TApplication();
  ~TApplication() override;

  // Shows the main form; returns at once when there is none.
  void Run();
  // A page cannot close itself: Terminate only records that the program has
  // ended, and the page stays as it is.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Reports the exception being handled (call it from a catch block): EAbort is
  // silent; otherwise OnException when assigned, else ShowException.
  void HandleException(TObject* Sender);
  // The error box: the message with the period rule, the title as caption, one
  // OK button and the stop icon, modal to the page.
  void ShowException(const Exception& E);

  // The browser reported a change of the user's language: the formats are
  // read again.
  void SettingsChanged();

 private:
  bool terminated_ = false;
};

extern TApplication* Application;

// The decimal separator of the browser's language as a Windows-1252 byte; '.'
// when there is none or the code page lacks it.
char UserDecimalSeparator();
