// The work one keystroke costs in the core: convert the edited field's text,
// store it, solve, and format two roots. Beside it, the same work written with
// the C library (strtold, the same extended arithmetic, snprintf "%.2f").
//
// The core's figures are those of the build's Extended: the x87 unit's long
// double, or the software type (TARVELIN_SOFT_EXTENDED=ON, or any machine whose
// long double is another format). The run's context names which.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/edit_work.h"
#include "core/coefficient_entry.h"
#include "core/equation.h"
#include "core/number_text.h"
#include "core/soft_extended.h"

namespace {

using bench::CFormat;
using bench::CLibraryOneEdit;
using bench::kTextCount;
using bench::kTexts;
using bench::OneEdit;

void OurEdit(benchmark::State& state) {
  Equation e;
  e.b = 3;
  e.c = 4;
  std::string texts[kTextCount];
  for (int i = 0; i < kTextCount; ++i) texts[i] = kTexts[i];
  int i = 0;
  for (auto _ : state) {
    std::string solutions = OneEdit(e, texts[i]);
    benchmark::DoNotOptimize(solutions);
    i = (i + 1) % kTextCount;
  }
}
BENCHMARK(OurEdit);

void CLibraryEdit(benchmark::State& state) {
  double a = 0;
  const double b = 3, c = 4;
  std::string texts[kTextCount];
  for (int i = 0; i < kTextCount; ++i) texts[i] = kTexts[i];
  int i = 0;
  for (auto _ : state) {
    std::string solutions = CLibraryOneEdit(a, b, c, texts[i]);
    benchmark::DoNotOptimize(solutions);
    i = (i + 1) % kTextCount;
  }
}
BENCHMARK(CLibraryEdit);

void OurParse(benchmark::State& state) {
  const std::string text = "-1234.5678";
  for (auto _ : state) benchmark::DoNotOptimize(StrToFloat(text));
}
BENCHMARK(OurParse);

void CLibraryParse(benchmark::State& state) {
  const std::string text = "-1234.5678";
  for (auto _ : state) benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
}
BENCHMARK(CLibraryParse);

void OurFormat(benchmark::State& state) {
  double x = -1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    std::string text = FloatToStrF(x, ffFixed, 15, 2);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(OurFormat);

void CLibraryFormat(benchmark::State& state) {
  double x = -1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    std::string text = CFormat(x);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(CLibraryFormat);

// The software type's two wide operations, a 64 x 64 -> 128-bit product and a
// 128 / 64-bit quotient, as this build does them (128-bit integers or the
// portable code) and in their portable form, on operands that change at every
// iteration.
struct WideOperands {
  std::uint64_t a[256], b[256], high[256];
  WideOperands() {
    std::uint64_t state = 0x5EED;
    auto next = [&state] {  // splitmix64
      std::uint64_t z = (state += 0x9E3779B97F4A7C15);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
      return z ^ (z >> 31);
    };
    for (int i = 0; i < 256; ++i) {
      a[i] = next();
      b[i] = next() | std::uint64_t{1} << 63;  // a divisor as the type's are: top bit set
      high[i] = next() % b[i];
    }
  }
};
const WideOperands kWide;

template <bool kPortable>
void WideMultiply(benchmark::State& state) {
  unsigned i = 0;
  for (auto _ : state) {
    // Not const: DoNotOptimize of a const reference is deprecated in newer
    // libbenchmark, as it lets the compiler keep the value out of memory.
    soft_extended_detail::Wide p =
        kPortable ? soft_extended_detail::PortableMultiply(kWide.a[i & 255], kWide.b[i & 255])
                  : soft_extended_detail::Multiply(kWide.a[i & 255], kWide.b[i & 255]);
    benchmark::DoNotOptimize(p);
    ++i;
  }
}
BENCHMARK(WideMultiply<false>)->Name("WideMultiply/this_build");
BENCHMARK(WideMultiply<true>)->Name("WideMultiply/portable");

template <bool kPortable>
void WideDivide(benchmark::State& state) {
  unsigned i = 0;
  for (auto _ : state) {
    std::uint64_t remainder;
    std::uint64_t q =
        kPortable ? soft_extended_detail::PortableDivide(kWide.high[i & 255], kWide.a[i & 255],
                                                         kWide.b[i & 255], remainder)
                  : soft_extended_detail::Divide(kWide.high[i & 255], kWide.a[i & 255],
                                                 kWide.b[i & 255], remainder);
    benchmark::DoNotOptimize(q);
    benchmark::DoNotOptimize(remainder);
    ++i;
  }
}
BENCHMARK(WideDivide<false>)->Name("WideDivide/this_build");
BENCHMARK(WideDivide<true>)->Name("WideDivide/portable");

}  // namespace

int main(int argc, char** argv) {
  benchmark::AddCustomContext("extended_arithmetic",
                              TARVELIN_EXTENDED_IS_SOFT ? "software (SoftExtended)"
                                                        : "x87 hardware (long double)");
  benchmark::AddCustomContext(
      "wide_arithmetic", TARVELIN_WIDE_IS_INT128 ? "128-bit integers" : "portable (32-bit pieces)");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
