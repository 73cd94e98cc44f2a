// The application object: start-up, the message loop, the main form, error
// reporting and the locale's number formats.
#pragma once

#include "core/exceptions.h"
#include "form/shared_application.h"
#include "forms.h"

class TApplication : public TObject, public SharedApplication<TApplication> {
 public:
  TApplication();
  ~TApplication() override;

  // Shows the main form as the show request says and runs the message loop
  // until Terminate. Returns at once when there is no main form.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Reports the exception being handled (call it from a catch block): EAbort is
  // silent; otherwise OnException when assigned, else ShowException.
  void HandleException(TObject* Sender);
  // The error box: the message with the period rule, the title as caption, one
  // OK button and the stop icon, modal to the active window of ours.
  void ShowException(const Exception& E);

  // A top-level window of ours received Msg: the system's settings-change
  // broadcast and the shell's "TaskbarCreated" make the locale's formats read
  // again, whatever setting they name.
  void CheckSettingsMessage(UINT Msg);

 private:
  UINT taskbarCreated_ = 0;
  bool terminated_ = false;
};

extern TApplication* Application;

// The user locale's decimal separator as a Windows-1252 byte; '.' when there
// is none or the code page lacks it.
char UserDecimalSeparator();

// The floating-point environment the arithmetic is written for: 64-bit
// significands, rounding to nearest, every fault masked (the core finds an
// overflow by checking). Loaded at start-up, since a runtime may start with
// 53-bit precision.
void LoadControlWord();
unsigned short ControlWord();
