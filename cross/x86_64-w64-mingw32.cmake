# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64-posix). Programs built with it run under Wine, which
# CMake and CTest call through the emulator setting (tests/win32/wine_run.sh),
# so that test discovery and ctest work as in a native build.
#
#   cmake --preset windows && cmake --build --preset windows && ctest --preset windows
#
# MinGW's long double is the x87 80-bit format, as on x86-64 Linux.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARVELIN_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)

# Each build directory gets a Wine prefix and an X server of its own, made on
# first use; see the script.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine_run.sh)
