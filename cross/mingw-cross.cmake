# What both Windows cross builds with Debian's MinGW-w64 compilers share; each
# cross/<triple>.cmake sets CMAKE_SYSTEM_PROCESSOR and TARVELIN_MINGW_TRIPLE
# (and, where its programs can run here, the emulator), then includes this file.
#
# The compilers are the "posix" variants (g++-mingw-w64-<arch>-posix), whose
# thread model has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)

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
