# The core's corpus in a build for another machine against a native build's,
# byte for byte, with nothing named by hand:
#
#   include(${PROJECT_SOURCE_DIR}/tests/core/native_corpus.cmake)
#   tarvelin_corpus_matches_native([PROPERTIES <test properties>...])
#
# adds the test core_corpus_matches_native (label core). It runs this build's
# core_corpus through the build's emulator (CMAKE_CROSSCOMPILING_EMULATOR: Wine
# for Windows, node for WebAssembly) and the native one, and compares what they
# print (compare_corpus.sh). The native corpus program is built here too, from
# the same sources with the host's compiler, in a build of its own under
# native-corpus/ (the core and the corpus program only: no GoogleTest, no
# window), as part of this build.
function(tarvelin_corpus_matches_native)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "PROPERTIES")
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The corpus comparison runs this build's programs through an emulator;"
      " this build has none")
  endif()
  include(ExternalProject)
  set(native_dir ${CMAKE_BINARY_DIR}/native-corpus)
  ExternalProject_Add(native_core_corpus
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${native_dir}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELIN_FRONT_END=none
      -DTARVELIN_WITH_BENCH=OFF -DTARVELIN_WITH_TESTS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${native_dir} --target core_corpus
    BUILD_BYPRODUCTS ${native_dir}/tests/core/core_corpus
    INSTALL_COMMAND ""
    # The core's sources are not the external project's own files: build it
    # every time (ninja finds nothing to do when nothing changed).
    BUILD_ALWAYS ON)
  add_test(NAME core_corpus_matches_native
    COMMAND ${PROJECT_SOURCE_DIR}/tests/core/compare_corpus.sh
      ${native_dir}/tests/core/core_corpus
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:core_corpus>)
  set_tests_properties(core_corpus_matches_native PROPERTIES
    LABELS core ${arg_PROPERTIES})
endfunction()
