# WebAssembly with Debian's Emscripten (the emscripten package, 3.1.6). The
# programs built with it run under node, which CMake and CTest call through the
# emulator setting, so that test discovery and ctest work as in a native build.
#
#   cmake --preset web && cmake --build --preset web && ctest --preset web
#
# wasm32's long double is the 128-bit format, so the core computes with its
# software extended type.
#
# Emscripten's system libraries come prebuilt in /usr/share/emscripten/cache,
# and its configuration there forbids building more, so nothing needs the
# network. Each build directory compiles and links on a copy of that cache of
# its own (about 750 MB, a few seconds to make): the build then neither needs
# nor makes any change under /usr/share, and what one build does to its cache
# reaches no other.
#
# Node 20 needs two things the emscripten of Debian 12 does not say: its tools
# (the JavaScript optimizer, run at link time) load modules from Debian's own
# node tree, found through NODE_PATH; and the loader it writes mistakes node's
# fetch for a browser's unless node runs with --no-experimental-fetch.

set(TARVELIN_EMSCRIPTEN_ROOT /usr/share/emscripten)

# The configure step runs try_compile projects, which include this file again
# in a folder of their own; they use the main build's cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARVELIN_EM_CACHE)
if(NOT TARVELIN_EM_CACHE)
  set(TARVELIN_EM_CACHE ${CMAKE_BINARY_DIR}/emscripten-cache)
  if(NOT EXISTS ${TARVELIN_EM_CACHE}/sysroot_install.stamp)
    if(NOT EXISTS ${TARVELIN_EMSCRIPTEN_ROOT}/cache/sysroot_install.stamp)
      message(FATAL_ERROR "No prebuilt Emscripten libraries in ${TARVELIN_EMSCRIPTEN_ROOT}/cache:"
        " install Debian's emscripten package (tools/setup.sh)")
    endif()
    message(STATUS "Copying Emscripten's prebuilt libraries to ${TARVELIN_EM_CACHE}")
    file(REMOVE_RECURSE ${TARVELIN_EM_CACHE})
    # The stamp last: a copy cut short is made again on the next configure.
    file(COPY ${TARVELIN_EMSCRIPTEN_ROOT}/cache/ DESTINATION ${TARVELIN_EM_CACHE}
      PATTERN sysroot_install.stamp EXCLUDE)
    file(COPY ${TARVELIN_EMSCRIPTEN_ROOT}/cache/sysroot_install.stamp
      DESTINATION ${TARVELIN_EM_CACHE})
  endif()
endif()

# For the compiler runs of this configure step...
set(ENV{EM_CACHE} ${TARVELIN_EM_CACHE})
set(ENV{NODE_PATH} /usr/share/nodejs)
# ...and for every compile and link of the build. (emar, which only makes the
# archives, runs with the system's cache, where it writes nothing.)
set(tarvelin_emscripten_env
  ${CMAKE_COMMAND} -E env EM_CACHE=${TARVELIN_EM_CACHE} NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${tarvelin_emscripten_env})
set(CMAKE_CXX_COMPILER_LAUNCHER ${tarvelin_emscripten_env})
set(CMAKE_C_LINKER_LAUNCHER ${tarvelin_emscripten_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${tarvelin_emscripten_env})

find_program(TARVELIN_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVELIN_NODE} --no-experimental-fetch)

# Debian's file calls the processor x86 unless told otherwise, and the build
# would take it for one (tests/core gives the x86 corpus program SSE2 flags).
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
include(${TARVELIN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# C++ exceptions as WebAssembly's own instructions, which node 20 and current
# browsers run: the core throws. With JavaScript-based exceptions (-fexceptions)
# every call that may throw goes out to JavaScript and back; for the corpus
# program that came to 7.5 KB more JavaScript, 3.5 KB more wasm and a run about
# 13% slower. Compile and link must agree on it.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
