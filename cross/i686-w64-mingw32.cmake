# Cross build for 32-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-i686-posix).
#
#   cmake --preset windows-i686 && cmake --build --preset windows-i686
#
# No emulator: this machine's kernel executes no 32-bit x86 code, and the 32-bit
# Wine loader (wine32) cannot be installed beside the 64-bit one here without
# breaking it. The programs are built and linked, not run.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARVELIN_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
