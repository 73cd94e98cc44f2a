// The guard around every event handler of a form: whatever escapes the handler
// is reported by the application object, with the form as Sender, and never
// reaches the toolkit that called it.
#pragma once

#include <utility>

#include "application.h"
#include "form/reporting.h"

template <class Handler>
void Dispatch(TForm* Sender, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ReportFromForm(Application, Sender);
  }
}
