// Helpers shared by the core tests: exact bit patterns and readable failures.
//
// The tests build with either kind of Extended: long double where it is the x87
// format, or the software type. Expected values are written as C literals that
// hold an extended value exactly (hexadecimal, or decimals that are exact) inside
// EXTENDED(...), which reads the literal's text, so that it means the same where
// long double is a plain double (32-bit ARM) and would round it; where long double
// is the x87 format the compiler's value of the literal must have the same bits.
// A literal that is not an extended value stops the test program. ExtendedOf
// turns a long double that holds an extended value into an Extended, on x86-64
// by its bits and where long double is the 128-bit format by its fields.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/bit_cast.h"
#include "core/extended_math.h"
#include "core/number_text.h"

namespace test_support {

// The two fields of an extended value: sign and biased exponent, significand.
struct ExtendedFields {
  unsigned top;
  std::uint64_t significand;
};

inline ExtendedFields FieldsOf(Extended x) {
#if TARVELIN_EXTENDED_IS_SOFT
  return {x.SignExponent(), x.Significand()};
#else
  unsigned char bytes[16] = {};
  std::memcpy(bytes, &x, 10);
  std::uint64_t significand;
  std::memcpy(&significand, bytes, 8);
  return {static_cast<unsigned>(bytes[9] << 8 | bytes[8]), significand};
#endif
}

[[noreturn]] inline void NotAnExtendedValue(long double x) {
  std::fprintf(stderr, "test literal %La is not an extended value\n", static_cast<long double>(x));
  std::abort();
}

[[noreturn]] inline void BadLiteral(const char* text, const char* why) {
  std::fprintf(stderr, "test literal %s: %s\n", text, why);
  std::abort();
}

// The x87 image of the value a literal's text stands for: [-]0xH[.H]p[+-]D or
// [-]D[.D][e[+-]D], with an optional L; stops unless the value is an extended
// value exactly.
inline ExtendedFields LiteralFields(const char* text) {
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::uint64_t m = 0;  // the value is m * 2^e, or m * 10^e for a decimal until converted
  int e = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    bool fraction = false;
    for (;; ++p) {
      if (*p == '.') {
        fraction = true;
        continue;
      }
      int digit;
      if (*p >= '0' && *p <= '9') {
        digit = *p - '0';
      } else if (*p >= 'a' && *p <= 'f') {
        digit = *p - 'a' + 10;
      } else if (*p >= 'A' && *p <= 'F') {
        digit = *p - 'A' + 10;
      } else {
        break;
      }
      for (int bit = 3; bit >= 0; --bit) {
        const unsigned b = (static_cast<unsigned>(digit) >> bit) & 1;
        if ((m >> 63) == 0) {
          m = m << 1 | b;
          if (fraction) --e;
        } else if (b != 0) {
          BadLiteral(text, "more than 64 significant bits");
        } else if (!fraction) {
          ++e;
        }
      }
    }
    if (*p != 'p' && *p != 'P') BadLiteral(text, "no binary exponent");
    e += std::atoi(p + 1);
  } else {
    int scale = 0;
    bool fraction = false;
    for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
      if (*p == '.') {
        fraction = true;
        continue;
      }
      if (__builtin_mul_overflow(m, 10, &m) || __builtin_add_overflow(m, *p - '0', &m)) {
        BadLiteral(text, "too many decimal digits");
      }
      if (fraction) --scale;
    }
    if (*p == 'e' || *p == 'E') scale += std::atoi(p + 1);
    // m * 10^scale = (m * 5^scale) * 2^scale, exact only when 5^-scale divides m.
    for (; scale > 0; --scale, ++e) {
      if (__builtin_mul_overflow(m, 5, &m)) BadLiteral(text, "more than 64 significant bits");
    }
    for (; scale < 0 && m != 0; ++scale, --e) {
      if (m % 5 != 0) BadLiteral(text, "not a binary fraction");
      m /= 5;
    }
  }
  const unsigned sign = negative ? 0x8000 : 0;
  if (m == 0) return {sign, 0};
  const int shift = std::countl_zero(m);
  m <<= shift;
  int field = e - shift + 63 + 16383;
  if (field > 0x7FFE) BadLiteral(text, "beyond the extended range");
  if (field < 1) {  // subnormal: the quantum is that of field 1
    const int right = 1 - field;
    if (right > 63 || (m & ((std::uint64_t{1} << right) - 1)) != 0) {
      BadLiteral(text, "below the extended quantum");
    }
    m >>= right;
    field = 0;
  }
  return {sign | static_cast<unsigned>(field), m};
}

// A value whose fields are known, as T: long double where it is the x87
// format, or the software type.
template <class T>
T FromFields(ExtendedFields f) {
  const std::uint16_t top = static_cast<std::uint16_t>(f.top);
  if constexpr (std::is_same_v<T, SoftExtended>) {
    return SoftExtended::FromBits(top, f.significand);
  } else {
    static_assert(std::is_same_v<T, long double> && LDBL_MANT_DIG == 64);
    long double x;
    std::memset(&x, 0, sizeof x);
    std::memcpy(&x, &f.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &top, 2);
    return x;
  }
}

#if LDBL_MANT_DIG == 64
// Where the compiler reads the literal as an x87 value too, the two must agree.
inline ExtendedFields CheckedLiteralFields(const char* text, long double compiled) {
  const ExtendedFields f = LiteralFields(text);
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, &compiled, 8);
  std::memcpy(&top, reinterpret_cast<const unsigned char*>(&compiled) + 8, 2);
  if (f.top != top || f.significand != significand) BadLiteral(text, "read other than compiled");
  return f;
}
#define TARVELIN_LITERAL_FIELDS(literal) ::test_support::CheckedLiteralFields(#literal, literal)
#else
#define TARVELIN_LITERAL_FIELDS(literal) ::test_support::LiteralFields(#literal)
#endif

}  // namespace test_support

// An exact extended literal as an Extended, on every machine.
#define EXTENDED(literal) ::test_support::FromFields<Extended>(TARVELIN_LITERAL_FIELDS(literal))

#if TARVELIN_EXTENDED_IS_SOFT
inline Extended ExtendedOf(SoftExtended x) { return x; }

// Where long double is a plain double there is no such conversion: write the
// value with EXTENDED.
#if LDBL_MANT_DIG == 64 || LDBL_MANT_DIG == 113
inline Extended ExtendedOf(long double x) {
#if LDBL_MANT_DIG == 64
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&top, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return SoftExtended::FromBits(top, significand);
#elif LDBL_MANT_DIG == 113
  // The 128-bit format has the same exponent field and bias and 112 fraction
  // bits, so an extended value is one whose lowest 49 fraction bits are zero.
  __extension__ typedef unsigned __int128 Bits128;
  const Bits128 bits = BitCast<Bits128>(x);
  const std::uint16_t top = static_cast<std::uint16_t>(bits >> 112);
  const std::uint64_t fraction_high = static_cast<std::uint64_t>(bits >> 49) & ((1ull << 63) - 1);
  const std::uint64_t fraction_low = static_cast<std::uint64_t>(bits) & ((1ull << 49) - 1);
  if (fraction_low != 0) test_support::NotAnExtendedValue(x);
  const unsigned field = top & 0x7FFF;
  if (field == 0x7FFF) {
    return SoftExtended::FromBits(top, (1ull << 63) | fraction_high);
  }
  // Both formats' subnormals lie below 2^-16382, with no integer bit.
  if (field == 0) return SoftExtended::FromBits(top, fraction_high);
  return SoftExtended::FromBits(top, (1ull << 63) | fraction_high);
#endif
}
#endif
#else
inline Extended ExtendedOf(long double x) { return x; }
#endif

// The 80 bits of an extended value, as "sign exponent significand" in hex, with
// the value beside them.
inline std::string ExtendedBits(Extended x) {
  const test_support::ExtendedFields f = test_support::FieldsOf(x);
  char text[80];
#if LDBL_MANT_DIG == 64
  long double shown;
  std::memset(&shown, 0, sizeof shown);
  std::memcpy(&shown, &f.significand, 8);
  const std::uint16_t top = static_cast<std::uint16_t>(f.top);
  std::memcpy(reinterpret_cast<unsigned char*>(&shown) + 8, &top, 2);
  std::snprintf(text, sizeof text, "%u %04x %016llx (%.21Lg)", f.top >> 15, f.top & 0x7FFF,
                static_cast<unsigned long long>(f.significand), shown);
#else
  std::snprintf(text, sizeof text, "%u %04x %016llx (about %.17g)", f.top >> 15, f.top & 0x7FFF,
                static_cast<unsigned long long>(f.significand), static_cast<double>(x));
#endif
  return text;
}

#if TARVELIN_EXTENDED_IS_SOFT && (LDBL_MANT_DIG == 64 || LDBL_MANT_DIG == 113)
inline std::string ExtendedBits(long double x) { return ExtendedBits(ExtendedOf(x)); }
#endif

inline std::string DoubleBits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, 8);
  char text[64];
  std::snprintf(text, sizeof text, "%016llx (%.17g)", static_cast<unsigned long long>(bits), x);
  return text;
}

// A text as C would write it, shortened in the middle when it is very long.
inline std::string Printable(const std::string& text) {
  std::string shown;
  for (unsigned char ch : text) {
    if (ch >= 32 && ch < 127 && ch != '"' && ch != '\\') {
      shown += static_cast<char>(ch);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", ch);
      shown += escape;
    }
  }
  if (shown.size() > 200) {
    shown = shown.substr(0, 90) + "...(" + std::to_string(text.size()) + " bytes)..." +
            shown.substr(shown.size() - 90);
  }
  return "\"" + shown + "\"";
}

// Sets DecimalSeparator for the scope of a test and puts the old one back.
class SeparatorScope {
 public:
  explicit SeparatorScope(char separator) : saved_(DecimalSeparator) {
    DecimalSeparator = separator;
  }
  ~SeparatorScope() { DecimalSeparator = saved_; }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;

 private:
  char saved_;
};
