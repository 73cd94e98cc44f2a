// What every front end's application object holds and does alike: the title,
// the forms it owns and which one is the main form, the switches the program
// leaves at their defaults, and form creation. The layer's TApplication derives
// from it (as Derived) and adds what talks to its toolkit: Run, Terminate,
// HandleException, the error box and the locale's separator.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/exceptions.h"
#include "form/create_form.h"
#include "forms.h"

template <class Derived>
class SharedApplication {
 public:
  // The start-up hook; none is registered, so it does nothing.
  void Initialize() {}

  std::string Title() const { return title_; }  // Windows-1252
  void SetTitle(const std::string& Title) { title_ = Title; }

  // Allocates a Form, stores its address in Reference, then constructs it with
  // the application as owner. A constructor that throws leaves Reference null
  // and the exception going. The first form created becomes MainForm, hidden.
  template <class Form>
  void CreateForm(Form*& Reference) {
    // Room for the form first, and its owner at once: nothing can throw
    // between its construction and its handing over, so no built form is lost.
    forms_.reserve(forms_.size() + 1);
    FormPointer<TForm> form(ConstructForm(Reference, static_cast<Derived*>(this)));
    forms_.push_back(std::move(form));
    if (!MainForm) MainForm = forms_.back().get();
  }

  TForm* MainForm = nullptr;
  std::function<void(TObject* Sender, const Exception& E)> OnException;  // never assigned here
  bool ShowMainForm = true;
  bool UpdateFormatSettings = true;
  int ShowCommand = SW_SHOWNORMAL;  // the show request the program was started with

 protected:
  SharedApplication() = default;
  ~SharedApplication() = default;

  // The forms go, the last created first, while the toolkit is still there.
  void DestroyForms() noexcept {
    MainForm = nullptr;
    while (!forms_.empty()) forms_.pop_back();
  }

 private:
  std::vector<FormPointer<TForm>> forms_;
  std::string title_;
};
