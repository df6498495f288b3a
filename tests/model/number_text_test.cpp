// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "model/truncation.h"

namespace sp {
namespace {

// A number is written with the separator of its format. In reading, a comma passes under both
// formats, a point only under kPoint.
const NumberFormat kComma{","};
const NumberFormat kPoint{"."};

// The expected text is the one written under kComma; name becomes the suffix of the test's name,
// so it must be unique and hold no blanks.
struct FormatCase {
    const char* name;
    double value;
    const char* comma;
};

class FormatRealTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatRealTest, WritesTheGeneralForm) {
    EXPECT_EQ(formatReal(GetParam().value, kComma), GetParam().comma);
}

// At most 15 significant digits are kept and trailing zeros dropped, so 0.1 + 0.2, stored as
// 0.30000000000000004, is written "0,3". Plain notation still serves 1e-5 and 123456789012345;
// 1.5e-6 and 1e15 already take an exponent, which has a sign and at least two digits. Minus zero
// loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatRealTest,
    testing::Values(FormatCase{"whole", 5.0, "5"}, FormatCase{"fraction", 2.75, "2,75"},
                    FormatCase{"negative", -1.5, "-1,5"}, FormatCase{"negativeZero", -0.0, "0"},
                    FormatCase{"cents", 0.01 * 1666, "16,66"},
                    FormatCase{"fifteenDigits", 0.1 + 0.2, "0,3"},
                    FormatCase{"roundsUpToTen", 9.9999999999999995, "10"},
                    FormatCase{"lastFixedSmall", 1e-5, "0,00001"},
                    FormatCase{"firstScientificSmall", 1.5e-6, "1,5E-06"},
                    FormatCase{"lastFixedLarge", 123456789012345.0, "123456789012345"},
                    FormatCase{"firstScientificLarge", 1e15, "1E+15"},
                    FormatCase{"largeWithFraction", 1.5e20, "1,5E+20"},
                    FormatCase{"hugeExponent", 1e300, "1E+300"},
                    FormatCase{"sixteenDigitsRounded", 1234567890123456.0, "1,23456789012346E+15"},
                    // 2^50 + 0.5 lies exactly halfway at the 16th digit.
                    FormatCase{"tieToEven", 1125899906842624.5, "1,12589990684262E+15"},
                    FormatCase{"tinyDenormal", 4.9406564584124654e-324, "4,94065645841247E-324"},
                    FormatCase{"infinity", std::numeric_limits<double>::infinity(), "INF"},
                    FormatCase{"minusInfinity", -std::numeric_limits<double>::infinity(), "-INF"},
                    FormatCase{"nan", std::nan(""), "NAN"}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator is a string, not a char: the Arabic one takes two bytes in UTF-8 and must come out
// whole.
TEST(FormatReal, UsesTheLocaleSeparatorAndNoThousandsSeparator) {
    EXPECT_EQ(formatReal(1234567.25, kPoint), "1234567.25");
    EXPECT_EQ(formatReal(1234567.25, NumberFormat{"٫"}), "1234567٫25");
}

TEST(RoundCents, RoundsHalfToEvenAfterScaling) {
    EXPECT_DOUBLE_EQ(roundCents(5.659), 5.66);
    // Eighths are exact in binary, so these are true ties: 0.125 scales to 12.5 and goes to the
    // even 12, 0.375 scales to 37.5 and goes to the even 38.
    EXPECT_EQ(formatReal(roundCents(0.125), kComma), "0,12");
    EXPECT_EQ(formatReal(roundCents(0.375), kComma), "0,38");
    EXPECT_EQ(formatReal(roundCents(3.125), kComma), "3,12");
    EXPECT_EQ(formatReal(roundCents(20.0 / 3), kComma), "6,67");
    // Found by fuzzing: half of a 1e308 m room was written "INF".
    EXPECT_EQ(roundCents(5e307), 5e307);
    // Scaling this value by 100 overflows to infinity, so it has to come back unchanged; a double
    // of this size has no cents to round.
    EXPECT_EQ(roundCents(-std::numeric_limits<double>::max()), -std::numeric_limits<double>::max());
    EXPECT_EQ(roundCents(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}

// For a text that must be refused, ok is false and value is only a filler that no check reads.
struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
    double value;
};

class ParseRealTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRealTest, ReadsUnderAPointLocale) {
    const auto& c = GetParam();
    const auto got = parseReal(c.text, kPoint);
    // A mismatch ends the case here, so the value below is never taken from an empty result.
    ASSERT_EQ(got.has_value(), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(*got, c.value);
    }
}

// Blanks and tabs are dropped around the number but not inside it, and a newline is refused. Too
// small a result is read as zero, too large a one is refused: 100000e304 is 1e309, above the
// largest double of about 1.8e308. The size is judged on the whole number, not on the exponent
// alone: a zero stays zero under a huge exponent, and ,0000000001e-320 is 1e-330, which
// underflows.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseRealTest,
    testing::Values(
        ParseCase{"comma", "5,5", true, 5.5}, ParseCase{"point", "2.6", true, 2.6},
        ParseCase{"whole", "60", true, 60}, ParseCase{"blanks", " \t7,25 \t", true, 7.25},
        ParseCase{"plus", "+3", true, 3}, ParseCase{"minus", "-0", true, -0.0},
        ParseCase{"loneTrailingSeparator", "5,", true, 5},
        ParseCase{"leadingSeparator", ",5", true, 0.5}, ParseCase{"exponent", "1e308", true, 1e308},
        ParseCase{"exponentSigned", "2,5E-3", true, 0.0025},
        ParseCase{"underflow", "1e-400", true, 0},
        ParseCase{"underflowNegative", "-1e-400", true, -0.0},
        ParseCase{"underflowByALongFraction", ",0000000001e-320", true, 0},
        ParseCase{"underflowByAHugeExponent", "5e-99999999999999999999999", true, 0},
        ParseCase{"denormal", "4e-320", true, 4e-320},
        ParseCase{"exponentPlus", "1,5e+3", true, 1500},
        ParseCase{"largestFinite", "1,7976931348623157e308", true, 1.7976931348623157e308},
        ParseCase{"overflowByManyDigits", "100000e304", false, 0},
        ParseCase{"overflowByAHugeExponent", "1e99999999999999999999999", false, 0},
        ParseCase{"zeroWithAHugeExponent", "0e99999999999999999999999", true, 0},
        ParseCase{"longDigits", "99999999999999999999", true, 1e20},
        ParseCase{"empty", "", false, 0}, ParseCase{"onlyBlanks", "   ", false, 0},
        ParseCase{"equals", "5=", false, 0}, ParseCase{"loneSeparator", ",", false, 0},
        ParseCase{"twoSeparators", "5,5,5", false, 0},
        ParseCase{"commaAndPoint", "5,5.5", false, 0}, ParseCase{"inf", "inf", false, 0},
        ParseCase{"nan", "nan", false, 0}, ParseCase{"overflow", "1e309", false, 0},
        ParseCase{"exponentWithoutDigits", "1e", false, 0}, ParseCase{"hex", "0x10", false, 0},
        ParseCase{"innerBlank", "5 5", false, 0}, ParseCase{"doubleSign", "--5", false, 0},
        ParseCase{"arabicIndicDigit", "٥", false, 0}, ParseCase{"newline", "5\n", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty result compares unequal to a number, so a refused text fails these checks too.
TEST(ParseReal, AcceptsTheLocaleSeparatorBesidesTheComma) {
    EXPECT_EQ(parseReal("1٫5", NumberFormat{"٫"}), 1.5);
    EXPECT_EQ(parseReal("1,5", NumberFormat{"٫"}), 1.5);
    // Under a comma locale a point is not a separator.
    EXPECT_FALSE(parseReal("1.5", kComma).has_value());
}

// A Qt application sets the C library's locale from the desktop; under
// ru_RU its decimal point is ",", and number text must not notice.
TEST(NumberText, IgnoresTheCLibrarysLocale) {
#ifdef _WIN32
    const char* const russian = "Russian_Russia.1251";
#else
    const char* const russian = "ru_RU.UTF-8";
#endif
    // With a null locale the call only asks for the current name and changes nothing.
    const char* const before = std::setlocale(LC_ALL, nullptr);
    // The name is copied because the next setlocale call may overwrite the string it points to.
    const std::string restore = before != nullptr ? before : "C";
    ASSERT_NE(std::setlocale(LC_ALL, russian), nullptr)
        << russian << " is not available (locale -a, ./dev test)";
    // Without a decimal comma in force the checks below would pass for number code that does
    // follow the C library.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // The results are collected under the Russian locale and compared after the old one is back.
    // Under it strtod would stop at the point of "2.75" and read 2.
    const std::string written = formatReal(6.02, kComma);
    const std::string small = formatReal(1.5e-6, kPoint);
    const auto read = parseReal("2.75", kPoint);
    const auto readComma = parseReal("2,75", kComma);
    std::setlocale(LC_ALL, restore.c_str());
    EXPECT_EQ(written, "6,02");
    EXPECT_EQ(small, "1.5E-06");
    EXPECT_EQ(read, 2.75);
    EXPECT_EQ(readComma, 2.75);
}

// This holds because each value here has at most 15 significant digits; 0.1 + 0.2 would come back
// as 0.3, a different double.
TEST(ParseReal, ReadsBackEveryWrittenValue) {
    for (const double v :
         {0.01, 2.75, 1e-5, 1.5e-6, 123456789012345.0, 1e15, 1.5e20, -3.25, 1e300}) {
        EXPECT_EQ(parseReal(formatReal(v, kComma), kComma), v) << v;
    }
}

TEST(TypedNumber, KeepsTheFormTheNumberWasTypedIn) {
    struct Case {
        const char* text;
        const char* separator;
        double value;
        NumberForm form;  // decimals, exponent, significant digits
    };
    // Decimals are the digits typed after the separator, trailing zeros included. Significant
    // digits start at the first nonzero one, so "-0,0050" has four decimals but two significant
    // digits, and "0" has none. The exponent's own digits count in neither. The 17 digits of the
    // last row can only come from the text, as a double cannot hold that integer exactly.
    const Case cases[] = {
        {"30", ",", 30, {0, false, 2}},
        {" 30,50 ", ",", 30.5, {2, false, 4}},
        {"-0,0050", ",", -0.005, {4, false, 2}},
        {"+,5", ",", 0.5, {1, false, 1}},
        {"060", ",", 60, {0, false, 2}},
        {"0", ",", 0, {0, false, 0}},
        {"1E1", ",", 10, {0, true, 1}},
        {"1,50e-3", ",", 0.0015, {2, true, 3}},
        {"2.75", ".", 2.75, {2, false, 3}},
        {"1٫25", "٫", 1.25, {2, false, 3}},  // a separator of two bytes
        {"12345678901234567", ",", 12345678901234567.0, {0, false, 17}},
    };
    for (const Case& c : cases) {
        const std::optional<TypedNumber> typed = typedNumber(c.text, NumberFormat{c.separator});
        // The loop reads through the result next, so a refused text has to end the test here.
        ASSERT_TRUE(typed.has_value()) << c.text;
        EXPECT_EQ(typed->value, c.value) << c.text;
        EXPECT_EQ(typed->form, c.form) << c.text;
    }
    for (const char* text : {"", " ", "abc", "1=2", "3,,5", "1e"}) {
        EXPECT_FALSE(typedNumber(text, kComma).has_value()) << text;
    }
}

// Converting a double outside the integer's range is undefined in C++, so the limits are answered
// explicitly. The fraction is cut toward zero, and NaN, which has no nearest limit, gives 0.
TEST(Truncation, SaturatesEveryDouble) {
    EXPECT_EQ(truncToInt(2.9), 2);
    EXPECT_EQ(truncToInt(-2.9), -2);
    EXPECT_EQ(truncToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(truncToInt(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(truncToInt(2147483647.5), std::numeric_limits<int>::max());
    EXPECT_EQ(truncToInt(-2147483648.5), std::numeric_limits<int>::min());
    EXPECT_EQ(truncToInt(std::nan("")), 0);
    EXPECT_EQ(truncToInt(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
    // The largest 64-bit integer is about 9.22e18, just below this value.
    EXPECT_EQ(truncToInt64(9.3e18), std::numeric_limits<std::int64_t>::max());
    // A plain int sum would overflow here, which is undefined; the result stays at the limit.
    EXPECT_EQ(addSaturated(std::numeric_limits<int>::max(), 40), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace sp
