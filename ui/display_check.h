// Whether the window can be opened at all, found out before the toolkit starts.
// Qt tries the platforms the session names (Wayland, then X11) and aborts with
// advice of its own (reinstall the application) when none of them connects; the
// program says instead what is missing and what to install, and exits with 1.
#pragma once

#include <string>

struct DisplayFacts {
  bool platformChosen = false;  // QT_QPA_PLATFORM given: the user's choice stands
  // The Wayland compositor's socket the session names, "" when it names none.
  std::string wayland;
  bool waylandPlugin = false;   // Qt's Wayland platform plugin is installed
  bool waylandAnswers = false;  // the socket accepts a connection
  // DISPLAY, "" when unset.
  std::string x;
  bool xPlugin = false;   // Qt's X11 platform plugin is installed
  bool xAnswers = false;  // the X server accepts a connection (assumed for remote ones)
};

// Reads the environment, looks for the platform plugins where Qt looks for
// them, and tries to connect to the sockets named.
DisplayFacts ReadDisplayFacts();

// The message to print when no display can be used, "" when one can.
std::string NoDisplayMessage(const DisplayFacts& facts);

// The local socket of an X display name (":0", "unix:1.0"), "" for a display
// on another host, which is reached over the network and not tried here.
std::string LocalXSocket(const std::string& display);
