// The x87 80-bit extended format computed with integer arithmetic, for machines
// whose long double is something else (aarch64, or 32-bit ARM where it is a plain
// double), so that every text comes out the same as on x86-64. It builds on
// 32-bit machines too, which have no 128-bit integers (see Wide below).
//
// A value is a sign, a 15-bit exponent with bias 16383 and a 64-bit significand
// with an explicit integer bit, laid out like the x87 image: significand first,
// then the sign and exponent. +, -, *, / and the square root round once, to
// nearest with ties to even, with gradual underflow down to 2^-16445; a result
// beyond the largest finite value is an infinity. Invalid operations give the
// x87 default NaN and a NaN operand comes back quieted, as the x87 unit does.
// Nothing here touches the floating-point environment: no hardware
// floating-point instruction runs, so no flag is raised and no mode is read.
//
// The common case, two normal operands and a normal result, is inline; zeros,
// subnormals, infinities, NaNs, overflow and underflow go out of line.
#pragma once

#include <bit>
#include <cstdint>

class SoftExtended {
 public:
  constexpr SoftExtended() = default;  // +0
  constexpr SoftExtended(int value);   // NOLINT: exact, implicit like a long double's
  SoftExtended(double value);          // NOLINT: exact; a signalling NaN comes back quieted
  // A long double would silently become a double first: not allowed.
  SoftExtended(long double) = delete;

  // The value with these two fields: bit 15 of signExponent the sign, bits 0-14
  // the biased exponent.
  static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    SoftExtended x;
    x.significand_ = significand;
    x.signExponent_ = signExponent;
    return x;
  }
  constexpr std::uint16_t SignExponent() const { return signExponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr int ExponentField() const { return signExponent_ & 0x7FFF; }
  constexpr bool SignBit() const { return (signExponent_ >> 15) != 0; }

  // Rounded to nearest, ties to even, with subnormals; an infinity beyond the
  // double range.
  explicit operator double() const;

  friend constexpr SoftExtended operator-(SoftExtended x) {
    x.signExponent_ ^= 0x8000;
    return x;
  }
  friend SoftExtended operator+(SoftExtended x, SoftExtended y);
  friend SoftExtended operator-(SoftExtended x, SoftExtended y);
  friend SoftExtended operator*(SoftExtended x, SoftExtended y);
  friend SoftExtended operator/(SoftExtended x, SoftExtended y);

  // NaNs are unordered; -0 equals +0.
  friend bool operator==(SoftExtended x, SoftExtended y);
  friend bool operator<(SoftExtended x, SoftExtended y);
  friend bool operator>(SoftExtended x, SoftExtended y) { return y < x; }
  friend bool operator<=(SoftExtended x, SoftExtended y) { return x < y || x == y; }
  friend bool operator>=(SoftExtended x, SoftExtended y) { return y < x || x == y; }

 private:
  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

inline bool IsNaN(SoftExtended x);
inline bool IsInf(SoftExtended x);
inline bool IsFinite(SoftExtended x);
inline bool SignBit(SoftExtended x) { return x.SignBit(); }
inline SoftExtended Abs(SoftExtended x) {
  return SoftExtended::FromBits(x.SignExponent() & 0x7FFF, x.Significand());
}
inline SoftExtended Infinity(bool negative) {
  return SoftExtended::FromBits(negative ? 0xFFFF : 0x7FFF, std::uint64_t{1} << 63);
}
// The biased exponent field, 0 for zero and the subnormals.
inline int ExponentField(SoftExtended x) { return x.ExponentField(); }
SoftExtended SquareRoot(SoftExtended x);
// To an integer, to nearest with ties to even; the sign stays (-0.5 gives -0).
SoftExtended RoundToInteger(SoftExtended x);
// The integer part of a value from 0 up to 2^64 (exclusive), truncated.
std::uint64_t ToUnsigned64(SoftExtended x);

// ---------------------------------------------------------------------------
// The inline fast paths.

namespace soft_extended_detail {

// ---------------------------------------------------------------------------
// 128-bit unsigned arithmetic on two 64-bit halves.
//
// Only a 64 x 64 -> 128-bit product and a 128 / 64-bit quotient need more than
// the halves themselves. Where the compiler has 128-bit integers (64-bit
// targets) they do both; 32-bit compilers have none, and there the portable
// versions below work on 32-bit pieces, with the same results. Building with
// TARVELIN_PORTABLE_WIDE makes a 64-bit build use the portable versions too, so
// that they are checked at native speed.

struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr bool operator==(Wide x, Wide y) {
  return x.high == y.high && x.low == y.low;
}
constexpr bool operator<(Wide x, Wide y) {
  return x.high < y.high || (x.high == y.high && x.low < y.low);
}
constexpr Wide operator+(Wide x, Wide y) {
  const std::uint64_t low = x.low + y.low;
  return {x.high + y.high + (low < x.low ? 1 : 0), low};
}
constexpr Wide operator-(Wide x, Wide y) {
  return {x.high - y.high - (x.low < y.low ? 1 : 0), x.low - y.low};
}

// x shifted right by count >= 1 bits; the lowest bit of the result is set when
// any bit shifted out was.
constexpr Wide ShiftRightSticky(Wide x, int count) {
  if (count >= 128) return {0, (x.high | x.low) != 0 ? 1u : 0u};
  if (count >= 64) {
    const int n = count - 64;
    const std::uint64_t lost = n == 0 ? x.low : x.low | (x.high << (64 - n));
    return {0, (x.high >> n) | (lost != 0 ? 1 : 0)};
  }
  const std::uint64_t lost = x.low << (64 - count);
  return {x.high >> count, (x.low >> count | x.high << (64 - count)) | (lost != 0 ? 1 : 0)};
}

// a * b from four 32 x 32 -> 64-bit products.
constexpr Wide PortableMultiply(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFF;
  const std::uint64_t a0 = a & kLow32, a1 = a >> 32;
  const std::uint64_t b0 = b & kLow32, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);  // < 3 * 2^32
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & kLow32)};
}

// (high * 2^64 + low) / d and its remainder, for high < d, so that the
// quotient fits 64 bits: long division by 32-bit digits after shifting d up to
// its top bit, each digit estimated from the top digits and corrected at most
// twice (Knuth's algorithm D, in the form of Hacker's Delight's divlu).
constexpr std::uint64_t PortableDivide(std::uint64_t high, std::uint64_t low, std::uint64_t d,
                                       std::uint64_t& remainder) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(d);
  d <<= shift;
  const std::uint64_t dHigh = d >> 32, dLow = d & (kBase - 1);
  const std::uint64_t n32 = shift == 0 ? high : high << shift | low >> (64 - shift);
  const std::uint64_t n10 = low << shift;
  const std::uint64_t n1 = n10 >> 32, n0 = n10 & (kBase - 1);

  std::uint64_t q1 = n32 / dHigh;
  std::uint64_t rest = n32 - q1 * dHigh;
  while (q1 >= kBase || q1 * dLow > (rest << 32 | n1)) {
    --q1;
    rest += dHigh;
    if (rest >= kBase) break;
  }
  const std::uint64_t n21 = (n32 << 32 | n1) - q1 * d;  // the partial remainder, < d

  std::uint64_t q0 = n21 / dHigh;
  rest = n21 - q0 * dHigh;
  while (q0 >= kBase || q0 * dLow > (rest << 32 | n0)) {
    --q0;
    rest += dHigh;
    if (rest >= kBase) break;
  }
  remainder = ((n21 << 32 | n0) - q0 * d) >> shift;
  return q1 << 32 | q0;
}

#if defined(__SIZEOF_INT128__) && !TARVELIN_PORTABLE_WIDE
#define TARVELIN_WIDE_IS_INT128 1
#else
#define TARVELIN_WIDE_IS_INT128 0
#endif

inline Wide Multiply(std::uint64_t a, std::uint64_t b) {
#if TARVELIN_WIDE_IS_INT128
  __extension__ typedef unsigned __int128 Uint128;
  const Uint128 product = static_cast<Uint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  return PortableMultiply(a, b);
#endif
}

// (high * 2^64 + low) / d and its remainder; high < d.
inline std::uint64_t Divide(std::uint64_t high, std::uint64_t low, std::uint64_t d,
                            std::uint64_t& remainder) {
#if TARVELIN_WIDE_IS_INT128 && defined(__x86_64__)
  // high < d, so the quotient fits 64 bits: one divide instruction.
  std::uint64_t quotient;
  __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(d) : "cc");
  return quotient;
#elif TARVELIN_WIDE_IS_INT128
  __extension__ typedef unsigned __int128 Uint128;
  const Uint128 n = static_cast<Uint128>(high) << 64 | low;
  remainder = static_cast<std::uint64_t>(n % d);
  return static_cast<std::uint64_t>(n / d);
#else
  return PortableDivide(high, low, d, remainder);
#endif
}

// ---------------------------------------------------------------------------

constexpr int kBias = 16383;
constexpr int kMaxField = 0x7FFE;  // of a finite value

inline int LeadingZeros(std::uint64_t x) { return std::countl_zero(x); }

// The out-of-line parts.
SoftExtended AddSlow(SoftExtended x, SoftExtended y);
SoftExtended MultiplySlow(SoftExtended x, SoftExtended y);
SoftExtended DivideSlow(SoftExtended x, SoftExtended y);
SoftExtended PropagateNaN(SoftExtended x, SoftExtended y);
// Rounds (significand + tail / 2^64) * 2^(field - 16383 - 63) when field is
// outside 1 .. 0x7FFE: gradual underflow or an infinity. significand has its
// top bit set; the lowest bit of tail stands for any bits below it.
SoftExtended RoundOutOfRange(bool negative, int field, std::uint64_t significand,
                             std::uint64_t tail);

inline bool IsNormal(SoftExtended x) {
  return static_cast<unsigned>(x.ExponentField() - 1) < static_cast<unsigned>(kMaxField);
}

// (significand + tail / 2^64) * 2^(field - 16383 - 63), rounded to nearest even.
inline SoftExtended RoundAndPack(bool negative, int field, std::uint64_t significand,
                                 std::uint64_t tail) {
  if (static_cast<unsigned>(field - 1) >= static_cast<unsigned>(kMaxField)) {
    return RoundOutOfRange(negative, field, significand, tail);
  }
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (tail > kHalf || (tail == kHalf && (significand & 1) != 0)) {
    if (++significand == 0) {  // carried into the next binade
      significand = kHalf;
      if (++field > kMaxField) return RoundOutOfRange(negative, field, significand, 0);
    }
  }
  return SoftExtended::FromBits(
      static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), significand);
}

}  // namespace soft_extended_detail

constexpr SoftExtended::SoftExtended(int value) {
  if (value == 0) return;
  const bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  significand_ = magnitude << shift;
  signExponent_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) |
                                             (soft_extended_detail::kBias + 63 - shift));
}

namespace soft_extended_detail {

// The operations on unpacked operands: a sign, a biased exponent field (below 1
// for a subnormal brought to normal form) and a significand with its top bit
// set. Both the inline fast paths and the out-of-line ones use them.

inline SoftExtended MultiplyParts(bool negative, int fx, std::uint64_t sx, int fy,
                                  std::uint64_t sy) {
  const Wide product = Multiply(sx, sy);
  int field = fx + fy - kBias;
  std::uint64_t high = product.high;
  std::uint64_t low = product.low;
  if ((high >> 63) != 0) {
    ++field;
  } else {
    high = high << 1 | low >> 63;
    low <<= 1;
  }
  return RoundAndPack(negative, field, high, low);
}

// |x| >= |y| is required.
inline SoftExtended AddParts(bool nx, int fx, std::uint64_t sx, bool ny, int fy,
                             std::uint64_t sy) {
  const int distance = fx - fy;
  // Both significands one bit below the top of 128 bits, leaving room for a
  // carry; what the shift pushes out of y is kept as a sticky lowest bit.
  const Wide a{sx >> 1, sx << 63};
  Wide b{sy >> 1, sy << 63};
  if (distance > 0) b = ShiftRightSticky(b, distance);
  Wide r;
  if (nx == ny) {
    r = a + b;
  } else {
    r = a - b;
    if (r == Wide{0, 0}) return SoftExtended();  // an exact zero is +0 when rounding to nearest
  }
  std::uint64_t high = r.high;
  std::uint64_t low = r.low;
  int shift;
  if (high != 0) {
    shift = LeadingZeros(high);
    if (shift != 0) {
      high = high << shift | low >> (64 - shift);
      low <<= shift;
    }
  } else {
    shift = 64 + LeadingZeros(low);
    high = low << (shift - 64);
    low = 0;
  }
  return RoundAndPack(nx, fx + 1 - shift, high, low);
}

inline SoftExtended DivideParts(bool negative, int fx, std::uint64_t a, int fy,
                                std::uint64_t d) {
  int field = fx - fy + kBias;
  // The 64-bit quotient of a * 2^63 or a * 2^64 by d, whichever lies in
  // [2^63, 2^64); the remainder decides the rounding.
  std::uint64_t high, low;
  if (a >= d) {
    high = a >> 1;
    low = a << 63;
  } else {
    high = a;
    low = 0;
    --field;
  }
  std::uint64_t remainder;
  const std::uint64_t quotient = Divide(high, low, d, remainder);
  // remainder / d as a tail: exactly half, above or below it, or nothing.
  std::uint64_t tail = 0;
  if (remainder != 0) {
    const std::uint64_t rest = d - remainder;  // remainder > d / 2 when remainder > rest
    tail = remainder > rest    ? (std::uint64_t{1} << 63) | 1
           : remainder == rest ? std::uint64_t{1} << 63
                               : 1;
  }
  return RoundAndPack(negative, field, quotient, tail);
}

}  // namespace soft_extended_detail

inline SoftExtended operator*(SoftExtended x, SoftExtended y) {
  using namespace soft_extended_detail;
  if (!IsNormal(x) || !IsNormal(y)) return MultiplySlow(x, y);
  return MultiplyParts(x.SignBit() != y.SignBit(), x.ExponentField(), x.Significand(),
                       y.ExponentField(), y.Significand());
}

inline SoftExtended operator+(SoftExtended x, SoftExtended y) {
  using namespace soft_extended_detail;
  if (!IsNormal(x) || !IsNormal(y)) return AddSlow(x, y);
  if (x.ExponentField() < y.ExponentField() ||
      (x.ExponentField() == y.ExponentField() && x.Significand() < y.Significand())) {
    return AddParts(y.SignBit(), y.ExponentField(), y.Significand(), x.SignBit(),
                    x.ExponentField(), x.Significand());
  }
  return AddParts(x.SignBit(), x.ExponentField(), x.Significand(), y.SignBit(),
                  y.ExponentField(), y.Significand());
}

// A NaN subtrahend keeps its sign, as it does on the x87 unit.
inline SoftExtended operator-(SoftExtended x, SoftExtended y) {
  if (IsNaN(y)) return soft_extended_detail::PropagateNaN(x, y);
  return x + -y;
}

inline SoftExtended operator/(SoftExtended x, SoftExtended y) {
  using namespace soft_extended_detail;
  if (!IsNormal(x) || !IsNormal(y)) return DivideSlow(x, y);
  return DivideParts(x.SignBit() != y.SignBit(), x.ExponentField(), x.Significand(),
                     y.ExponentField(), y.Significand());
}

inline bool operator==(SoftExtended x, SoftExtended y) {
  if (IsNaN(x) || IsNaN(y)) return false;
  if (x.Significand() == y.Significand() && x.SignExponent() == y.SignExponent()) return true;
  return x.Significand() == 0 && y.Significand() == 0 && x.ExponentField() == 0 &&
         y.ExponentField() == 0;
}

inline bool operator<(SoftExtended x, SoftExtended y) {
  if (IsNaN(x) || IsNaN(y)) return false;
  using soft_extended_detail::Wide;
  // The magnitudes in the order of their exponent fields, then significands.
  const Wide mx{static_cast<std::uint64_t>(x.ExponentField()), x.Significand()};
  const Wide my{static_cast<std::uint64_t>(y.ExponentField()), y.Significand()};
  if (x.SignBit() != y.SignBit()) return x.SignBit() && !(mx == Wide{0, 0} && my == Wide{0, 0});
  return x.SignBit() ? my < mx : mx < my;
}

inline bool IsNaN(SoftExtended x) {
  return x.ExponentField() == 0x7FFF && (x.Significand() << 1) != 0;
}
inline bool IsInf(SoftExtended x) {
  return x.ExponentField() == 0x7FFF && (x.Significand() << 1) == 0;
}
inline bool IsFinite(SoftExtended x) { return x.ExponentField() != 0x7FFF; }
