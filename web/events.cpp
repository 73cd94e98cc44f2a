// The program's entries from the page: web/dom.js calls these from its event
// listeners. Each runs in the form's guard (form/dispatch.h), which hands an
// exception to the application object: none goes back into the page's
// JavaScript.
#include <emscripten/emscripten.h>

#include "application.h"
#include "controls.h"
#include "form/dispatch.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarvelin_edit_character(TWinControl* Control, int Unit) {
  Dispatch(Control->Form(), [&] { static_cast<TEdit*>(Control)->Typed(static_cast<char16_t>(Unit)); });
}

EMSCRIPTEN_KEEPALIVE void tarvelin_edit_changed(TWinControl* Control) {
  Dispatch(Control->Form(), [&] { static_cast<TEdit*>(Control)->Edited(); });
}

EMSCRIPTEN_KEEPALIVE void tarvelin_edit_focused(TWinControl* Control, int ByPointer) {
  Dispatch(Control->Form(), [&] { static_cast<TEdit*>(Control)->Focused(ByPointer != 0); });
}

EMSCRIPTEN_KEEPALIVE void tarvelin_edit_tab(TWinControl* Control, int Forward) {
  Dispatch(Control->Form(), [&] { Control->Form()->SelectNext(Control, Forward != 0); });
}

EMSCRIPTEN_KEEPALIVE void tarvelin_settings_changed() {
  if (Application) Dispatch(Application->MainForm, [] { Application->SettingsChanged(); });
}

}  // extern "C"
