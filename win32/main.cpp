// The entry of the Windows program: start the application, create the main
// window, run until it is closed. Exits with 0 on every path.
#include "application.h"
#include "form/entry.h"
#include "form/tarvelin.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int nCmdShow) {
  LoadControlWord();
  try {
    TApplication application;
    application.ShowCommand = nCmdShow;
    return RunProgram(Tarvelin);
  } catch (...) {
    // The application object itself could not be made: nothing to show with.
    return 0;
  }
}
