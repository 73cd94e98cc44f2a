# Cross build for 32-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-i686-posix: the "posix" thread model has std::thread and
# std::mutex).
#
#   cmake --preset windows-i686 && cmake --build --preset windows-i686
#
# No emulator: this machine's kernel executes no 32-bit x86 code, and the 32-bit
# Wine loader (wine32) cannot be installed beside the 64-bit one here without
# breaking it. The programs are built and linked, not run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TARVELIN_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVELIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVELIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVELIN_MINGW_TRIPLE}-windres)

# One .exe with no DLL beside it: libstdc++, libgcc and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries, headers and CMake packages only from the target's tree; programs
# (the build tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVELIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
