# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64-posix: the "posix" thread model has std::thread and
# std::mutex). Programs built with it run under Wine, which CMake and CTest call
# through the emulator setting (tests/win32/wine_run.sh), so that test
# discovery and ctest work as in a native build.
#
#   cmake --preset windows && cmake --build --preset windows && ctest --preset windows
#
# MinGW's long double is the x87 80-bit format, as on x86-64 Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVELIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVELIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVELIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVELIN_MINGW_TRIPLE}-windres)

# One .exe with no DLL beside it: libstdc++, libgcc and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Each build directory gets a Wine prefix and an X server of its own, made on
# first use; see the script.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine_run.sh)

# Libraries, headers and CMake packages only from the target's tree; programs
# (the build tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVELIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
