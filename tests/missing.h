// What a C++ test does when something it needs is not on this machine: a
// package, a bus, a tool. Left alone, it skips the case and says what is
// missing; with TARVELIN_REQUIRE_ALL=1 in the environment (CI sets it), the
// case fails instead, so that a green run means every case ran.
//
// A skip that no installation can avoid (the offscreen platform has no X
// selection, a C library that has no rounding to the extended format) is not
// one of these: it stays a plain QSKIP or GTEST_SKIP with its reason.
//
//   QtTest:      TARVELIN_QSKIP_MISSING("no session bus: run under dbus-run-session");
//   GoogleTest:  TARVELIN_GTEST_SKIP_MISSING("...");
//
// Both are macros because the framework's own skip and fail return from the
// test function.
#pragma once

#include <cstdlib>
#include <cstring>

namespace tarvelin_tests {

inline bool RequireAll() {
  const char* value = std::getenv("TARVELIN_REQUIRE_ALL");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace tarvelin_tests

#define TARVELIN_REQUIRE_ALL_NOTE " (TARVELIN_REQUIRE_ALL=1: a missing requirement fails)"

#define TARVELIN_QSKIP_MISSING(reason)                          \
  do {                                                          \
    if (::tarvelin_tests::RequireAll()) {                       \
      QFAIL("missing: " reason TARVELIN_REQUIRE_ALL_NOTE);      \
    }                                                           \
    QSKIP("missing: " reason);                                  \
  } while (false)

#define TARVELIN_GTEST_SKIP_MISSING(reason)                                    \
  do {                                                                         \
    if (::tarvelin_tests::RequireAll()) {                                      \
      GTEST_FAIL() << "missing: " << (reason) << TARVELIN_REQUIRE_ALL_NOTE;    \
    }                                                                          \
    GTEST_SKIP() << "missing: " << (reason);                                   \
  } while (false)
