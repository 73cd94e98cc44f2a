// The entry of the page's program: start the application, create the main
// window and show it. The browser's event loop goes on after main returns,
// and with it the application object, which lives as long as the page.
#include "application.h"
#include "form/entry.h"
#include "form/tarvelin.h"

int main() {
  static TApplication application;
  return RunProgram(Tarvelin);
}
