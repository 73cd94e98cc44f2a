/*
 * Decides, before Qt starts, whether any display can be opened, and if not, what to tell the user.
 * ReadDisplayFacts reads the session's environment, uses PlatformPluginFolders and HasPlugin to
 * look for Qt's Wayland and X11 plugins, and uses LocalXSocket and SocketAnswers to try each named
 * local socket. NoDisplayMessage turns the resulting DisplayFacts into either an empty string or a
 * message naming what is missing and how to fix it. The DisplayFacts value is the only thing the
 * two steps share.
 */
#include "ui/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// An unset variable and an empty one both come back as "", so callers need only one test.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Connects to a Unix socket and hangs up at once. An abstract name starts with
// a zero byte.
bool SocketAnswers(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address length is passed explicitly, so the name needs no terminating zero. Trailing zeros
  // are never counted, so an abstract name (one starting with a zero byte) stays exact.
  if (name.empty() || name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.data(), name.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return connected;
}

// The folders Qt loads its platform plugins from: the one named by
// QT_QPA_PLATFORM_PLUGIN_PATH, and "platforms" under each library path (those
// of QT_PLUGIN_PATH, Qt's own plugin folder and the executable's folder).
std::vector<std::filesystem::path> PlatformPluginFolders() {
  std::vector<std::filesystem::path> folders;
  if (const std::string own = Env("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.empty()) folders.emplace_back(own);
  std::vector<std::filesystem::path> libraryPaths;
  const std::string list = Env("QT_PLUGIN_PATH");
  // Splits the colon-separated list and skips empty entries. For "a::b": start 0 gives end 1 and
  // "a"; start 2 gives end 2, which is skipped; start 3 gives end 4 and "b"; start 5 ends the
  // loop. An empty list adds nothing.
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(':', start), list.size());
    if (end > start) libraryPaths.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  libraryPaths.emplace_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString());
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) libraryPaths.push_back(executable.parent_path());
  for (const auto& path : libraryPaths) folders.push_back(path / "platforms");
  return folders;
}

bool HasPlugin(const std::vector<std::filesystem::path>& folders, const std::string& prefix) {
  for (const auto& folder : folders) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      const std::string name = it->path().filename().string();
      // Matches names starting with the prefix that have ".so" anywhere, so versioned file names
      // count too.
      if (name.rfind(prefix, 0) == 0 && name.find(".so") != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace

std::string LocalXSocket(const std::string& display) {
  // For "unix:1.0", host is "unix" and number is "1", cut at the dot. With no dot, the number runs
  // to the end of the string. Any other host, such as "remote:0", gives "".
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return "";
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return "";
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return "";
  return "/tmp/.X11-unix/X" + number;
}

DisplayFacts ReadDisplayFacts() {
  DisplayFacts facts;
  facts.platformChosen = !Env("QT_QPA_PLATFORM").empty();
  const auto folders = PlatformPluginFolders();

  // A Wayland session names its compositor's socket; Qt also tries the default
  // one when the session says it is Wayland without naming it.
  std::string wayland = Env("WAYLAND_DISPLAY");
  if (wayland.empty() && Env("XDG_SESSION_TYPE") == "wayland") wayland = "wayland-0";
  if (!Env("WAYLAND_SOCKET").empty()) {
    // A socket already connected, handed over by whoever started the program.
    facts.wayland = "WAYLAND_SOCKET=" + Env("WAYLAND_SOCKET");
    facts.waylandAnswers = true;
  } else if (!wayland.empty()) {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    // An absolute name is used as is. A relative one is looked up under XDG_RUNTIME_DIR.
    if (wayland.front() == '/' || !runtime.empty()) {
      facts.wayland = wayland.front() == '/' ? wayland : runtime + "/" + wayland;
      facts.waylandAnswers = SocketAnswers(facts.wayland);
    } else {
      // Without XDG_RUNTIME_DIR a relative name leads nowhere.
      facts.wayland = wayland + " (XDG_RUNTIME_DIR is not set)";
    }
  }
  // The plugin is only looked for when a compositor socket is named.
  if (!facts.wayland.empty()) facts.waylandPlugin = HasPlugin(folders, "libqwayland");

  facts.x = Env("DISPLAY");
  if (!facts.x.empty()) {
    facts.xPlugin = HasPlugin(folders, "libqxcb");
    const std::string local = LocalXSocket(facts.x);
    // The X server listens both on an abstract socket and on a file.
    facts.xAnswers = local.empty() || SocketAnswers(std::string(1, '\0') + local) || SocketAnswers(local);
  }
  return facts;
}

std::string NoDisplayMessage(const DisplayFacts& facts) {
  // An explicit QT_QPA_PLATFORM always leaves the outcome to Qt, even with no display at all.
  if (facts.platformChosen) return "";
  if (facts.wayland.empty() && facts.x.empty()) {
    return "tarvelin : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY).\n"
           "tarvelin: no display. Tarvelin is a desktop program: start it in a graphical session,\n"
           "or on a virtual X server:  xvfb-run build/ui/tarvelin  (Debian package xvfb).\n";
  }
  const bool waylandUsable = !facts.wayland.empty() && facts.waylandPlugin && facts.waylandAnswers;
  const bool xUsable = !facts.x.empty() && facts.xPlugin && facts.xAnswers;
  if (waylandUsable || xUsable) return "";

  std::vector<std::string> missing, remedies;
  if (!facts.wayland.empty()) {
    if (!facts.waylandPlugin) {
      missing.push_back("Qt's Wayland platform is not installed");
      remedies.push_back("install the package qt6-wayland");
    } else {
      missing.push_back("no Wayland compositor answers at " + facts.wayland);
    }
  }
  if (facts.x.empty()) {
    missing.push_back("no X server is named (DISPLAY is not set)");
  } else if (!facts.xPlugin) {
    missing.push_back("Qt's X11 platform plugin (libqxcb) is not installed");
  } else {
    missing.push_back("no X server answers at DISPLAY=" + facts.x);
  }
  // If DISPLAY is set but libqxcb is missing, no X remedy is offered. When Wayland also gives
  // none, this falls to the generic remedy below.
  if (facts.x.empty() || facts.xPlugin) {
    remedies.push_back("run it on an X server (xvfb-run tarvelin, package xvfb)");
  }
  if (remedies.empty()) remedies.push_back("start it in a graphical session");

  std::string message = "tarvelin: no display to open the window on: ";
  // Joins the causes with "and" and the remedies with ", or", e.g. "…not installed and no X server
  // answers at DISPLAY=:0."
  for (size_t i = 0; i < missing.size(); ++i) message += (i ? " and " : "") + missing[i];
  message += ". To start it, ";
  for (size_t i = 0; i < remedies.size(); ++i) message += (i ? ", or " : "") + remedies[i];
  return message + ".\n";
}
