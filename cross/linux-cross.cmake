# What every Linux cross build with Debian's cross compilers shares; each
# cross/<triple>.cmake sets TARVELIN_CROSS_TRIPLE and TARVELIN_CROSS_QEMU, then
# includes this file.
#
# The compilers are <triple>-gcc and <triple>-g++ (g++-<triple> packages), the
# target's C library lives in /usr/<triple> (libc6-dev-<arch>-cross), and the
# programs built run under qemu-user, which CMake and CTest call through the
# emulator setting, so that test discovery and ctest work as in a native build.
#
# GoogleTest has to be built for the target too: tools/cross_core.sh builds it
# from /usr/src/googletest and passes its install prefix as
# TARVELIN_CROSS_PREFIX.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TARVELIN_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TARVELIN_CROSS_TRIPLE}-g++)

set(TARVELIN_CROSS_SYSROOT /usr/${TARVELIN_CROSS_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVELIN_CROSS_QEMU} -L ${TARVELIN_CROSS_SYSROOT})

# Libraries, headers and CMake packages only from the target's trees; programs
# (the build tools) from the host.
set(CMAKE_FIND_ROOT_PATH ${TARVELIN_CROSS_SYSROOT})
if(DEFINED TARVELIN_CROSS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TARVELIN_CROSS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
