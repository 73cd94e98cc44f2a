// Linked into the test programs of Windows builds. The C runtime opens stdout
// in text mode there, which writes every "\n" as "\r\n": test discovery would
// read each GoogleTest name with a "\r" on its end, and the core's corpus would
// differ from the Linux build's in every line. Binary mode writes the bytes
// as they are. This runs before main, as the program's objects are set up.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool stdout_is_binary = [] {
  std::fflush(stdout);
  return _setmode(_fileno(stdout), _O_BINARY) != -1;
}();

}  // namespace
