// The cost of one edit, timed with the standard clock alone, so that it builds
// and runs wherever the core does, under qemu-user included, where Google
// Benchmark is not at hand. Under an emulator the absolute times mean little;
// compare the lines of two builds run the same way (the x87 unit against the
// software type, 128-bit integers against the portable wide arithmetic), or
// the core's edit against the C library's within one run.
//
//   core_timing [edits per run, default 200000]
//
// Prints the median of 7 runs for each kind of edit, in ns per edit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/edit_work.h"
#include "core/soft_extended.h"

namespace {

volatile std::size_t sink;  // keeps each edit's result alive

template <class Edit>
double MedianNanoseconds(int edits, Edit edit) {
  std::vector<double> runs;
  for (int run = 0; run < 7; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < edits; ++i) sink = edit(i).size();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    runs.push_back(took.count() / edits);
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int edits = argc > 1 ? std::atoi(argv[1]) : 200000;
  if (edits <= 0) {
    std::fprintf(stderr, "usage: core_timing [edits per run]\n");
    return 2;
  }
  std::string texts[bench::kTextCount];
  for (int i = 0; i < bench::kTextCount; ++i) texts[i] = bench::kTexts[i];

  Equation e;
  e.b = 3;
  e.c = 4;
  const double ours = MedianNanoseconds(
      edits, [&](int i) { return bench::OneEdit(e, texts[i % bench::kTextCount]); });
  double a = 0;
  const double library = MedianNanoseconds(
      edits, [&](int i) { return bench::CLibraryOneEdit(a, 3, 4, texts[i % bench::kTextCount]); });

  std::printf("extended arithmetic: %s; wide arithmetic: %s\n",
              TARVELIN_EXTENDED_IS_SOFT ? "software" : "x87 long double",
              TARVELIN_WIDE_IS_INT128 ? "128-bit integers" : "portable");
  std::printf("edit            %10.1f ns\n", ours);
  std::printf("C library edit  %10.1f ns\n", library);
  return 0;
}
