// What both front ends' application objects do with an exception they report:
// which ones are silent, and the text the error box shows.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

#include "core/exceptions.h"

// Calls Report with the exception being handled (call it from a catch block).
// EAbort is silent. An exception that is not one of the program's own is
// reported all the same: a standard one with its own text, anything else
// with an empty text.
template <class Reporter>
void ReportCurrentException(Reporter&& Report) {
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& E) {
    Report(E);
  } catch (const std::exception& e) {
    Report(Exception(e.what()));
  } catch (...) {
    Report(Exception(""));
  }
}

// What an application object's HandleException does once the mouse is
// released: OnException when it is assigned, else the error box.
template <class Application, class Sender>
void HandleCurrentException(Application& App, Sender* From) {
  ReportCurrentException([&](const Exception& E) {
    if (App.OnException) {
      App.OnException(From, E);
    } else {
      App.ShowException(E);
    }
  });
}

// What a form does with an exception that escaped one of its handlers (call
// it from a catch block): the application reports it, with the form as
// Sender. A form with no application object (a tool or a test that builds a
// bare form) says it where someone can see it. Nothing escapes: reporting
// that fails (no memory for the box, say) can do nothing more.
template <class Application, class Form>
void ReportFromForm(Application* App, Form* From) noexcept {
  try {
    if (App) {
      App->HandleException(From);
      return;
    }
    try {
      throw;
    } catch (const Exception& e) {
      std::fprintf(stderr, "tarvelin: %s\n", e.Message.c_str());
    } catch (...) {
      std::fprintf(stderr, "tarvelin: unknown exception\n");
    }
  } catch (...) {
  }
}

// The error box's text: the message, with a period appended when its last
// byte compares above '.' as an unsigned byte (a letter or a digit does; ".",
// "!", ")", a space or a control character does not). Empty stays empty.
//
//   "Floating point overflow" -> "Floating point overflow."   "Done!" -> "Done!"
inline std::string ErrorBoxText(std::string Message) {
  if (!Message.empty() &&
      static_cast<unsigned char>(Message.back()) > static_cast<unsigned char>('.')) {
    Message += '.';
  }
  return Message;
}

// The error box's caption: the title, of which at most 255 bytes are used.
inline std::string ErrorBoxCaption(std::string Title) {
  if (Title.size() > 255) Title.resize(255);
  return Title;
}
