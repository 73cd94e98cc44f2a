// The main window made in this process, shown and active, ready for keys.
#pragma once

#include <memory>

#include "application.h"
#include "form/tarvelin.h"
#include "win32_test_support.h"

inline std::unique_ptr<TTarvelin> ShownMainForm(TApplication& Application) {
  Application.SetTitle("Tarvelin");
  auto form = std::make_unique<TTarvelin>(&Application);
  form->Show(SW_SHOWNORMAL);
  SetForegroundWindow(form->Handle());
  SetFocus(form->Handle());
  Pump();
  return form;
}
