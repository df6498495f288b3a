// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/calculation.h"
#include "tests/support/calculation_fixture.h"
#include "tests/support/field_text.h"
#include "tests/support/recording_canvas.h"

namespace sp {
namespace {

using testing_support::Fixture;

// Checks the outputs as a run leaves them when it ends before a layout: a heading row and one row
// numbered 1 with empty coordinates. cell takes the column first and then the row. The row count
// is asserted so that no cell is read from a table of another size; that assertion leaves only
// this helper, and the calling test goes on.
void expectResetRow(const Calculation& calc) {
    ASSERT_EQ(calc.table().rowCount(), 2);
    EXPECT_EQ(calc.table().cell(0, 0), "");
    EXPECT_EQ(calc.table().cell(1, 0), "X, м");
    EXPECT_EQ(calc.table().cell(2, 0), "Y, м");
    EXPECT_EQ(calc.table().cell(0, 1), "1");
    EXPECT_EQ(calc.table().cell(1, 1), "");
    EXPECT_EQ(calc.table().cell(2, 1), "");
    EXPECT_FALSE(calc.drawn());
}

// One run that a check must stop, with the status text it must leave. The name becomes part of the
// test's name, so it has to be unique in its suite and made of letters, digits or underscores.
struct CheckCase {
    const char* name;
    Inputs inputs;
    const char* message;
};

// Changes one field through a pointer to member and keeps the defaults elsewhere. The defaults
// pass every check, as DefaultInputsPassAndWriteTheState shows, so the outcome comes from the
// changed field alone.
Inputs with(std::string Inputs::*field, const char* text) {
    Inputs in;
    in.*field = text;
    return in;
}

class DriverChecksTest : public testing::TestWithParam<CheckCase> {};

// Each case gets a fresh Fixture, whose state starts at zero. That is what makes the zeros below
// proof that nothing was written.
TEST_P(DriverChecksTest, FirstFailedCheckEndsTheRunWithItsMessage) {
    Fixture f;
    const RunOutcome outcome = f.calc.Raschet(GetParam().inputs);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Message);
    EXPECT_EQ(f.calc.status(), GetParam().message);
    expectResetRow(f.calc);
    // No state is written by a failed check.
    EXPECT_EQ(f.calc.state().a, 0);
    EXPECT_EQ(f.calc.state().P0, 0);
    EXPECT_EQ(f.canvas.calls().size(), 0u);
}

// Two fields fail at once, and the message about the length shows that it is checked before the
// width.
Inputs lengthAndWidthEmpty() {
    Inputs in;
    in.length = "";
    in.width = "";
    return in;
}

// An empty noise is reported before the levels are looked at, but its text is converted only at
// the end. With "abc" here, the empty level0 must therefore be reported first.
Inputs noiseNotANumberLevel0Empty() {
    Inputs in;
    in.noise = "abc";
    in.level0 = "";
    return in;
}

// The noise of 60 matches the default, so a case that leaves it out varies the two levels only.
Inputs levels(const char* level0, const char* level90, const char* noise = "60") {
    Inputs in;
    in.level0 = level0;
    in.level90 = level90;
    in.noise = noise;
    return in;
}

// The cases follow the order of the checks, and several sit on a boundary. A height of "0" gets
// the message about being positive, not the one about 1,5 m, so that check comes first; "1,5"
// itself is refused, so the height must be strictly greater. Levels 98 and 84 with noise 60 give a
// total of 74.61, just under 75.
INSTANTIATE_TEST_SUITE_P(
    Messages, DriverChecksTest,
    testing::Values(
        CheckCase{"lengthEmpty", with(&Inputs::length, ""),
                  "Проверьте правильность заполнения значения длины помещения"},
        CheckCase{"lengthAndWidthEmpty", lengthAndWidthEmpty(),
                  "Проверьте правильность заполнения значения длины помещения"},
        CheckCase{"lengthZero", with(&Inputs::length, "0"),
                  "Значение длины помещения должно быть положительно"},
        CheckCase{"lengthNegative", with(&Inputs::length, "-5"),
                  "Значение длины помещения должно быть положительно"},
        CheckCase{"widthEmpty", with(&Inputs::width, ""),
                  "Проверьте правильность заполнения значения ширины помещения"},
        CheckCase{"widthZero", with(&Inputs::width, "0,0"),
                  "Значение ширины помещения должно быть положительно"},
        CheckCase{"heightEmpty", with(&Inputs::height, ""),
                  "Проверьте правильность заполнения значения высоты подвеса"},
        CheckCase{"heightZeroIsNotPositive", with(&Inputs::height, "0"),
                  "Значение высоты подвеса должно быть положительно"},
        CheckCase{"heightAtListeningPlane", with(&Inputs::height, "1,5"),
                  "Значение высоты подвеса должно быть более 1,5 м"},
        CheckCase{"heightBelowListeningPlane", with(&Inputs::height, "1"),
                  "Значение высоты подвеса должно быть более 1,5 м"},
        CheckCase{"noiseEmpty", with(&Inputs::noise, ""),
                  "Проверьте правильность заполнения уровня шума"},
        CheckCase{"level0Empty", with(&Inputs::level0, ""),
                  "Проверьте правильность заполнения значения звукового давления в 0 гр."},
        CheckCase{"noiseNotANumberIsReadOnlyLast", noiseNotANumberLevel0Empty(),
                  "Проверьте правильность заполнения значения звукового давления в 0 гр."},
        CheckCase{"level0Zero", with(&Inputs::level0, "0"),
                  "Значение звукового давления в 0 гр. должно быть положительно"},
        CheckCase{"level90Empty", with(&Inputs::level90, ""),
                  "Проверьте правильность заполнения значения звукового давления в 90 гр."},
        CheckCase{"level90Negative", with(&Inputs::level90, "-1"),
                  "Значение звукового давления в 90 гр. должно быть положительно"},
        CheckCase{"level90AboveLevel0", levels("90", "91"),
                  "Значение звукового давления в 90 гр. должно быть не больше звукового давления "
                  "в 0 гр."},
        CheckCase{"totalLevelBelow75", levels("98", "84"),
                  "Оповещатель не обеспечивает общий уровень звука не менне 75 дБ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Driver, DefaultInputsPassAndWriteTheState) {
    Fixture f;
    f.calc.Raschet(Inputs{});
    const CalcState& s = f.calc.state();
    EXPECT_EQ(s.a, 5.5);
    EXPECT_EQ(s.b, 3);
    // Written as the subtraction so that the exact comparison does not hang on how a literal 1.1
    // is rounded.
    EXPECT_EQ(s.h0, 2.6 - 1.5);
    EXPECT_EQ(s.N, 60);
    EXPECT_EQ(s.P0, 98);
    EXPECT_EQ(s.Delta, 8);
    EXPECT_NEAR(totalLevel(90, 60), 80.50, 0.005);
}

// A run that must get through all the checks; the name follows the same rules as in CheckCase.
struct PassCase {
    const char* name;
    Inputs inputs;
};

class DriverPassesTest : public testing::TestWithParam<PassCase> {};

// The state is written only after the last check, and a fresh one holds P0 = 0, so a positive P0
// is enough to show that none stopped the run. The status is printed on failure because it names
// the check that did.
TEST_P(DriverPassesTest, AllChecksPass) {
    Fixture f;
    f.calc.Raschet(GetParam().inputs);
    EXPECT_GT(f.calc.state().P0, 0) << f.calc.status();
}

// These are the accepted sides of the limits: equal levels pass, and so does a noise of zero or
// below, which has no check for being positive. With a 90-degree level of 70 the noise of 75
// carries the total to 75.15 almost alone.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DriverPassesTest,
    testing::Values(PassCase{"heightJustAbovePlane", with(&Inputs::height, "1,51")},
                    PassCase{"equalLevels", levels("98", "98")},
                    PassCase{"level90Is85", levels("98", "85")},
                    PassCase{"loudNoiseAloneReaches75", levels("98", "70", "75")},
                    PassCase{"zeroNoise", levels("98", "98", "0")},
                    PassCase{"negativeNoise", levels("98", "98", "-20")}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected values follow from taking 20·log10(3), about 9.54 dB, off the level and adding the
// noise as powers. For 84 and 60 that is 74.46 dB with 60 dB, or 10·log10(10^7.446 + 10^6) =
// 74.61.
TEST(Driver, TotalLevelAroundTheThreshold) {
    EXPECT_NEAR(totalLevel(84, 60), 74.61, 0.005);
    EXPECT_NEAR(totalLevel(85, 60), 75.58, 0.005);
    EXPECT_NEAR(totalLevel(70, 75), 75.15, 0.005);
}

// A 90-degree level whose total level comes out exactly 75 passes; the next
// double below it fails.
TEST(Driver, TotalLevelOfExactly75Passes) {
    double exact = 0;
    // The formula solved backwards for a total of 75. A noise of -1000 adds 10^-100, which is lost
    // in the sum, so the total is the level less 9.54 dB, up to rounding.
    double p = 75 + 20 * std::log10(3.0);
    for (int step = 0; step < 200 && exact == 0; ++step) {
        for (const double candidate : {p, std::nextafter(p, 0.0)}) {
            if (totalLevel(candidate, -1000) == 75) {
                exact = candidate;
            }
        }
        p = std::nextafter(p, step % 2 == 0 ? 100.0 : 0.0);
    }
    ASSERT_NE(exact, 0) << "no 90-degree level near 84.54 gives exactly 75 dB";
    double below = exact;
    // Neighbouring doubles can round to the same total, so this walks down until the total really
    // falls under 75 instead of taking one step.
    while (totalLevel(below, -1000) >= 75) {
        below = std::nextafter(below, 0.0);
    }
    Fixture passes;
    // The text must read back as the very same double, or the run would test another level. The
    // pointer from c_str() stays valid long enough because levels copies it into Inputs within
    // this expression.
    passes.calc.Raschet(levels("98", testing_support::exactText(exact).c_str(), "-1000"));
    EXPECT_EQ(passes.calc.state().P0, 98);
    Fixture fails;
    fails.calc.Raschet(levels("98", testing_support::exactText(below).c_str(), "-1000"));
    EXPECT_EQ(fails.calc.status(),
              "Оповещатель не обеспечивает общий уровень звука не менне 75 дБ");
}

TEST(Driver, SidesAreSwappedSoThatLengthIsTheLarger) {
    // The pairs deduce to const char*, and both orders must give the same state, a = 5 and b = 3.
    for (const auto& [length, width] : {std::pair{"3", "5"}, std::pair{"5", "3"}}) {
        Fixture f;
        Inputs in;
        in.length = length;
        in.width = width;
        f.calc.Raschet(in);
        EXPECT_EQ(f.calc.state().a, 5);
        EXPECT_EQ(f.calc.state().b, 3);
    }
}

// One run whose text cannot be converted. The error is expected in the outcome, not in the status.
struct ConversionCase {
    const char* name;
    Inputs inputs;
    const char* error;
};

class DriverConversionTest : public testing::TestWithParam<ConversionCase> {};

// A failed conversion differs from a failed check: the message goes out in outcome.error, and the
// status keeps the waiting text set before the checks.
TEST_P(DriverConversionTest, TextThatIsNoNumberEndsTheRunAsAnError) {
    Fixture f;
    // An earlier valid run, whose state the failed run must leave alone.
    Inputs earlier;
    // 7 differs from the default length of 5.5, so a failed run that wrote its own length would
    // change state().a and be caught.
    earlier.length = "7";
    f.calc.Raschet(earlier);
    const CalcState before = f.calc.state();

    const RunOutcome outcome = f.calc.Raschet(GetParam().inputs);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::ConversionError);
    EXPECT_EQ(outcome.error, GetParam().error);
    EXPECT_EQ(f.calc.status(), "Подождите, идет расчёт...");
    expectResetRow(f.calc);
    EXPECT_EQ(f.calc.state().a, before.a);
    EXPECT_EQ(f.calc.state().N, before.N);
    EXPECT_EQ(f.calc.state().Delta, before.Delta);
}

// The error quotes the text as typed, blanks included. Two blanks are not an empty field: they get
// this error and not the message for a missing width. A number too large for a double, 1e999, is
// refused in the same way.
INSTANTIATE_TEST_SUITE_P(
    Fields, DriverConversionTest,
    testing::Values(ConversionCase{"lengthWithEquals", with(&Inputs::length, "5="),
                                   "«5=» не является допустимым числом"},
                    ConversionCase{"widthBlanks", with(&Inputs::width, "  "),
                                   "«  » не является допустимым числом"},
                    ConversionCase{"heightLoneComma", with(&Inputs::height, ","),
                                   "«,» не является допустимым числом"},
                    ConversionCase{"level0Overflow", with(&Inputs::level0, "1e999"),
                                   "«1e999» не является допустимым числом"},
                    ConversionCase{"level90Letters", with(&Inputs::level90, "abc"),
                                   "«abc» не является допустимым числом"},
                    ConversionCase{"noiseAtTheLastCheck", with(&Inputs::noise, "="),
                                   "«=» не является допустимым числом"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Driver, EveryRunStartsFromTheResetOutputs) {
    Fixture f;
    // The rows of a layout, then a run that stops at a check.
    ASSERT_EQ(f.calc.Raschet(with(&Inputs::length, "30")).kind, RunOutcome::Kind::Layout);
    ASSERT_GT(f.calc.table().rowCount(), 2);
    // The layout run has touched the canvas too, so the next run's reset is counted from here. It
    // must be exactly one, even though that run stops at a check.
    const int resetsBefore = f.canvas.resets();
    f.calc.Raschet(with(&Inputs::width, ""));
    EXPECT_EQ(f.calc.status(), "Проверьте правильность заполнения значения ширины помещения");
    expectResetRow(f.calc);
    EXPECT_EQ(f.canvas.resets(), resetsBefore + 1);
}

}  // namespace
}  // namespace sp
