// The work one keystroke costs, shared by the benchmarks (core_bench) and the
// plain timing program that also runs on the cross builds (core_timing): the
// core's edit, and the same work written with the C library.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/coefficient_entry.h"
#include "core/equation.h"
#include "core/number_text.h"

namespace bench {

// Typical texts of a coefficient field while someone types.
const char* const kTexts[] = {"-12.5", "3", "4.75", "-0.001", "1234.5678", "2e3", "-7", "0.3333"};
constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];

// One edit of the first coefficient: convert and store the field's text, then
// solve, which formats the roots (two of them for most of the texts).
inline std::string OneEdit(Equation& e, const std::string& text) {
  StoreCoefficient(e.a, text);
  return e.Solve(e.a, e.b, e.c);
}

inline std::string CFormat(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

// The same steps with the C library: strtold for the text, the same extended
// arithmetic, snprintf for the roots.
inline std::string CSolve(double a, double b, double c) {
  const long double minusB = -static_cast<long double>(b);
  if (a != 0) {
    const double discriminant =
        static_cast<double>(static_cast<long double>(b) * b - (4 * static_cast<long double>(a)) * c);
    if (discriminant == 0) return CFormat(static_cast<double>(minusB / (2 * static_cast<long double>(a))));
    if (discriminant > 0) {
      const long double r = std::sqrt(static_cast<long double>(discriminant));
      const double x1 = static_cast<double>((r + minusB) / (2 * static_cast<long double>(a)));
      const double x2 = static_cast<double>((minusB - r) / (2 * static_cast<long double>(a)));
      return CFormat(x1) + " et " + CFormat(x2);
    }
    return "Pas de Solutions r\xE9" "elles";
  }
  if (b != 0) return CFormat(static_cast<double>(-static_cast<long double>(c) / b));
  return c == 0 ? "Tous les r\xE9" "els sont des solutions" : "Pas de Solutions !";
}

// The same edit with the C library; a is the coefficient edited.
inline std::string CLibraryOneEdit(double& a, double b, double c, const std::string& text) {
  char* end;
  const long double value = std::strtold(text.c_str(), &end);
  if (end != text.c_str() && *end == '\0' && std::isfinite(static_cast<double>(value))) {
    a = static_cast<double>(value);
  }
  return CSolve(a, b, c);
}

}  // namespace bench
