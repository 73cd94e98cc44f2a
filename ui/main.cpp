// The entry: start the application, create the main window, run until it is
// closed. Exits with 0, unless there is no display to open the window on.
#include <cstdio>
#include <string>

#include "ui/application.h"
#include "ui/display_check.h"
#include "form/entry.h"
#include "form/tarvelin.h"

int main(int /*argc*/, char** argv) {
  // Without a display the toolkit would abort with advice of its own, which
  // does not say what is missing.
  if (const std::string message = NoDisplayMessage(ReadDisplayFacts()); !message.empty()) {
    std::fputs(message.c_str(), stderr);
    return 1;
  }
  // The application object exists before the program's own steps begin. The
  // arguments are not the program's: the toolkit is given only its name.
  TApplication application(argv[0] ? argv[0] : "tarvelin");
  return RunProgram(Tarvelin);
}
