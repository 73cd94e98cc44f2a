#include "core/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/exceptions.h"
#include "core/powers_of_ten.h"
#include "tests/core/test_support.h"

namespace {

struct ParseCase {
  const char* name;
  std::string text;
  Extended expected;
};

// Expected values as exact extended literals wherever rounding matters.
const ParseCase kValidTexts[] = {
    {"Plain", "1.5", EXTENDED(1.5L)},
    {"SpacesAround", "  -2.25  ", EXTENDED(-2.25L)},
    {"PlusSign", "+3", EXTENDED(3.0L)},
    {"TrailingSeparator", "5.", EXTENDED(5.0L)},
    {"LeadingSeparator", ".5", EXTENDED(0.5L)},
    {"LoneSeparatorIsZero", ".", EXTENDED(0.0L)},
    {"LowerExponent", "1e3", EXTENDED(1000.0L)},
    {"UpperExponentWithSign", "1E+3", EXTENDED(1000.0L)},
    {"ExponentLeadingZeros", "1e+003", EXTENDED(1000.0L)},
    // One division by 10^3: the extended value nearest 0.025.
    {"NegativeExponent", "2.5e-2", EXTENDED(0xc.ccccccccccccccdp-9L)},
    {"ExponentWithoutDigits", "1e", EXTENDED(1.0L)},
    {"ExponentSignWithoutDigits", "1E+", EXTENDED(1.0L)},
    {"NegativeExponentWithoutDigits", "1e-", EXTENDED(1.0L)},
    {"SeparatorThenExponent", ".e5", EXTENDED(0.0L)},
    {"UnderflowToZero", "1e-4999", EXTENDED(0.0L)},
    // Thirty decimals: the accumulator rounds once it passes 2^64, and the final
    // division rounds again, landing one unit below 1.
    {"RoundedWhileAccumulating", "1.000000000000000000000000000000",
     EXTENDED(0xf.fffffffffffffffp-4L)},
};

// What GoogleTest shows of a case, in listings and failures: readable, and short.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << Printable(c.text) << " -> " << ExtendedBits(c.expected);
}

class ValidText : public testing::TestWithParam<ParseCase> {};

TEST_P(ValidText, GivesTheAlgorithmsValue) {
  const ParseCase& c = GetParam();
  const Extended got = StrToFloat(c.text);
  EXPECT_EQ(ExtendedBits(got), ExtendedBits(c.expected)) << "text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Parsing, ValidText, testing::ValuesIn(kValidTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts whose value needs more than one rounding: within a few units of the
// exact value, and finite. The exact bits are checked against the slow reference.
TEST(Parsing, RoundedMoreThanOnceStaysClose) {
  const struct {
    const char* text;
    Extended nearest;  // the extended value nearest the text's
  } cases[] = {{"1e0500", EXTENDED(0xf.9b2ff649b8695d7p+1657L)},
               {"1e4932", EXTENDED(0xd.72cb2a95c7ef6cdp+16380L)},
               {"12345678901234567890123", EXTENDED(0xa.750ad939d9c5091p+70L)},
               {"0.000000000000000000000000000000000000001", EXTENDED(0xa.e397d8aa96c1b78p-133L)}};
  for (const auto& c : cases) {
    const Extended v = StrToFloat(c.text);
    const Extended nearest = c.nearest;
    EXPECT_TRUE(IsFinite(v)) << c.text;
    EXPECT_TRUE(Abs(v - nearest) <= 4 * Abs(nearest) * EXTENDED(0x1p-64L))
        << c.text << ": " << ExtendedBits(v);
  }
}

TEST(Parsing, NegativeZeroFromSignedZeroTexts) {
  for (const char* text : {"-0", "-.", "-0.0", "-0e5"}) {
    const Extended v = StrToFloat(text);
    EXPECT_TRUE(v == 0) << text;
    EXPECT_TRUE(SignBit(v)) << text;
  }
  EXPECT_FALSE(SignBit(StrToFloat("0")));
}

TEST(Parsing, InvalidTextsNameTheWholeText) {
  const std::string invalid[] = {"",       "+",     "-",    "e5",     "1,5",   "1.5.2", "- 1",
                                 "1 e5",   "\t1",   "0x10", "$10",    "INF",   "NAN",   "1e5000",
                                 "1e4933", "1e4999", "++1", "1e+-3", "1\n",   "\xA0" "1",
                                 std::string("1\0", 2)};
  for (const std::string& text : invalid) {
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, "'" + text + "' is not a valid floating point value");
    }
  }
}

TEST(Parsing, OverflowHiddenByLargeNegativeScaleIsStillInvalid) {
  // 5000 integer digits overflow the accumulator; 6000 decimals would scale the
  // result to zero if the overflow were not remembered.
  const std::string text = std::string(5000, '9') + "." + std::string(6000, '0');
  EXPECT_THROW(StrToFloat(text), EConvertError);
}

TEST(Parsing, EveryDigitGoesThroughTheAccumulator) {
  // Decimals are accumulated like integer digits, so 4000 of them still fit the
  // extended range while 5000 overflow it and make the text invalid, whatever
  // value they stand for.
  const double third = static_cast<double>(StrToFloat("0." + std::string(4000, '3')));
  EXPECT_EQ(DoubleBits(third), DoubleBits(1.0 / 3));
  EXPECT_THROW(StrToFloat("0." + std::string(5000, '3')), EConvertError);
  EXPECT_THROW(StrToFloat(std::string(1 << 20, '7')), EConvertError);
  // Zeros do not grow the accumulator: a megabyte of them then a 5 is tiny but
  // its scale lies beyond the tables, so it is zero.
  EXPECT_TRUE(StrToFloat("0." + std::string(1 << 20, '0') + "5") == 0);
}

TEST(Parsing, OnlyTheCurrentSeparatorIsADecimalPoint) {
  SeparatorScope comma(',');
  EXPECT_EQ(ExtendedBits(StrToFloat("1,5")), ExtendedBits(EXTENDED(1.5L)));
  EXPECT_EQ(ExtendedBits(StrToFloat(",")), ExtendedBits(EXTENDED(0.0L)));
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
}

// WebAssembly has no floating-point exception flags (its C library defines
// none, FE_ALL_EXCEPT is 0) and one rounding mode (its fesetround changes
// nothing, though it reports success): there is no environment for the
// conversion to disturb, and nothing to test.
#if defined(FE_DIVBYZERO)
// The floating-point unit's control and status registers, read directly where
// we know them: fenv_t's fields differ between C libraries, and MinGW's
// fegetenv leaves the SSE register's field unset. Elsewhere the whole fenv_t.
struct FloatingPointState {
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
  std::uint32_t control = 0;  // x87 control word; aarch64 FPCR
  std::uint32_t status = 0;   // SSE control and status (MXCSR); aarch64 FPSR
#else
  std::array<unsigned char, sizeof(std::fenv_t)> env{};
#endif
  bool operator==(const FloatingPointState&) const = default;
};

FloatingPointState ReadFloatingPointState() {
  FloatingPointState state;
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  state.control = control;
#if defined(__SSE__)  // a 32-bit x86 processor may have no SSE unit
  __asm__ volatile("stmxcsr %0" : "=m"(state.status));
#endif
#elif defined(__aarch64__)
  std::uint64_t value;
  __asm__ volatile("mrs %0, fpcr" : "=r"(value));
  state.control = static_cast<std::uint32_t>(value);
  __asm__ volatile("mrs %0, fpsr" : "=r"(value));
  state.status = static_cast<std::uint32_t>(value);
#else
  std::fenv_t env;
  std::fegetenv(&env);
  std::memcpy(state.env.data(), &env, sizeof env);
#endif
  return state;
}

TEST(Parsing, LeavesTheCallersEnvironmentAsItWas) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_UPWARD);
  std::feraiseexcept(FE_DIVBYZERO);
  const FloatingPointState before = ReadFloatingPointState();

  const Extended tenth = StrToFloat("0.1");
  EXPECT_THROW(StrToFloat("1e4933"), EConvertError);  // overflows inside
  StrToFloat("1e-4999");                              // underflows inside

  // Read before the test's own helpers run: printing a long double raises the
  // inexact flag in MinGW's C runtime.
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  const int rounding = std::fegetround();
  const FloatingPointState after = ReadFloatingPointState();

  // Rounds to nearest even whatever the caller's rounding mode: one exact
  // division of 1 by 10 would round up under FE_UPWARD.
  EXPECT_EQ(ExtendedBits(tenth), ExtendedBits(EXTENDED(0x1.999999999999999ap-4L)));
  EXPECT_EQ(raised, FE_DIVBYZERO);
  EXPECT_EQ(rounding, FE_UPWARD);
  EXPECT_TRUE(before == after);
  std::fesetenv(FE_DFL_ENV);
}
#endif

TEST(Scaling, TablesAndLimits) {
  EXPECT_EQ(ExtendedBits(ScaleByPowerOfTen(Extended(1.5), 0)), ExtendedBits(EXTENDED(1.5L)));
  EXPECT_EQ(ExtendedBits(ScaleByPowerOfTen(Extended(1.5), 3)), ExtendedBits(EXTENDED(1500.0L)));
  EXPECT_EQ(ExtendedBits(ScaleByPowerOfTen(Extended(1), 27)),
            ExtendedBits(EXTENDED(1e27L)));  // still one exact factor
  EXPECT_TRUE(ScaleByPowerOfTen(Extended(7), -5120) == 0);
  EXPECT_FALSE(SignBit(ScaleByPowerOfTen(Extended(-7), -5120)));  // +0, whatever the sign
  EXPECT_TRUE(IsInf(ScaleByPowerOfTen(EXTENDED(0x1p-13000L), 5120)));  // about 1e-3914
  EXPECT_TRUE(ScaleByPowerOfTen(Extended(0), 6000) == 0);
  EXPECT_TRUE(ScaleByPowerOfTen(Extended(1), -2147483647 - 1) == 0);
  // 10^4932 = 10^4 * 10^(32*10) * 10^(512*9): three rounded factors.
  EXPECT_EQ(ExtendedBits(ScaleByPowerOfTen(Extended(1), 4932)),
            ExtendedBits((Extended(1) * kSmallPowersOfTen[4]) * kMediumPowersOfTen[9] *
                         kLargePowersOfTen[8]));
}

struct FormatCase {
  const char* name;
  double value;
  const char* text;
  // The window always formats with 15 and 2; the other callers may ask for more.
  int precision = 15;
  int digits = 2;
};

const FormatCase kFormats[] = {
    {"Zero", 0.0, "0.00"},
    {"NegativeZero", -0.0, "0.00"},
    {"One", 1.0, "1.00"},
    {"MinusOne", -1.0, "-1.00"},
    {"Half", 0.5, "0.50"},
    {"EighthRoundsAwayFromZero", 0.125, "0.13"},
    {"MinusEighthRoundsAwayFromZero", -0.125, "-0.13"},
    {"ThreeEighths", 0.375, "0.38"},
    {"HeldBelowTheHalf", 2.675, "2.67"},
    {"CarryIntoNoRetainedDigit", 0.005, "0.01"},
    {"MinusCarryIntoNoRetainedDigit", -0.005, "-0.01"},
    {"Third", 1.0 / 3, "0.33"},
    {"SmallNegativeIsUnsignedZero", -0.001, "0.00"},
    {"NegativeJustBelowHalfCent", -0.0049, "0.00"},
    {"RoundingPositionBeforeFirstDigit", 0.00001, "0.00"},
    {"CarryThroughNines", 9.996, "10.00"},
    {"Ordinary", 123456.789, "123456.79"},
    {"FifteenDigitsKept", 12345678901234.567, "12345678901234.60"},
    {"CarryPastFirstDigit", 99999999999999.99, "100000000000000.00"},
    {"LargestFixed", 999999999999999.4, "999999999999999.00"},
    {"RoundsIntoExponentForm", 999999999999999.5, "1E15"},
    {"TenToTheFifteen", 1e15, "1E15"},
    {"ExponentForm", 1.5e20, "1.5E20"},
    {"NegativeExponentForm", -1.5e20, "-1.5E20"},
    {"ExponentFormFifteenDigits", 1234567890123456789.0, "1.23456789012346E18"},
    {"LargestDouble", 1.7976931348623157e308, "1.79769313486232E308"},
    {"SmallestSubnormal", 4.9406564584124654e-324, "0.00"},
    // Eighteen digits kept: the image has no nineteenth digit to round on.
    {"EighteenDigitsKeptWhole", 1e17, "100000000000000000.00", 18, 2},
    {"EighteenDigitsTrailingZeroDropped", 123456789012345678.0, "123456789012345680.00", 18, 2},
    {"EighteenDecimalsOfAThird", 1.0 / 3, "0.333333333333333315", 18, 18},
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << DoubleBits(c.value) << ", " << c.precision << ", " << c.digits << " -> \"" << c.text
       << "\"";
}

class Formatting : public testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, FixedForm) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FloatToStrF(c.value, ffFixed, c.precision, c.digits), c.text) << DoubleBits(c.value);
}

INSTANTIATE_TEST_SUITE_P(FloatToStrF, Formatting, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FloatToStrF, WritesTheCurrentSeparator) {
  SeparatorScope comma(',');
  EXPECT_EQ(FloatToStrF(0.0, ffFixed, 15, 2), "0,00");
  EXPECT_EQ(FloatToStrF(-0.125, ffFixed, 15, 2), "-0,13");
  EXPECT_EQ(FloatToStrF(1.5e20, ffFixed, 15, 2), "1,5E20");
}

TEST(FloatToStrF, NonFiniteValuesAndOtherFormats) {
  EXPECT_EQ(FloatToStrF(ExtendedInfinity(false), ffFixed, 15, 2), "INF");
  EXPECT_EQ(FloatToStrF(ExtendedInfinity(true), ffFixed, 15, 2), "-INF");
  EXPECT_EQ(FloatToStrF(-NAN, ffFixed, 15, 2), "NAN");
  EXPECT_THROW(FloatToStrF(1.0, ffGeneral, 15, 2), std::invalid_argument);
}

}  // namespace
