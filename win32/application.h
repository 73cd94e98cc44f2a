// The application object: start-up, the message loop, the main form, error
// reporting and the locale's number formats.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "form/create_form.h"
#include "forms.h"

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // The start-up hook; none is registered, so it does nothing.
  void Initialize();

  std::string Title() const;  // Windows-1252
  void SetTitle(const std::string& Title);

  // Allocates a Form, stores its address in Reference, then constructs it with
  // this application as owner. A constructor that throws leaves Reference null
  // and the exception going. The first form created becomes MainForm, hidden.
  template <class Form>
  void CreateForm(Form*& Reference);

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

  TForm* MainForm = nullptr;
  std::function<void(TObject* Sender, const Exception& E)> OnException;  // never assigned here
  bool ShowMainForm = true;
  bool UpdateFormatSettings = true;
  int ShowCommand = SW_SHOWNORMAL;  // the show request the program was started with

 private:
  std::vector<FormPointer<TForm>> forms_;
  std::string title_;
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

template <class Form>
void TApplication::CreateForm(Form*& Reference) {
  forms_.emplace_back(ConstructForm(Reference, this));
  if (!MainForm) MainForm = forms_.back().get();
}
