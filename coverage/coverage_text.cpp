// SPDX-License-Identifier: GPL-3.0-or-later
#include "coverage/coverage_text.h"

#include <algorithm>
#include <cmath>

namespace sp {

namespace {

// Turns coverage figures into Russian text for a tooltip, an overlay legend and a list of survey
// lines. Levels pass through decibels, which rounds to tenths; margins are rounded once by
// shownMargin and printed by decibelsAsGiven, since a second rounding to tenths would turn a tiny
// shortfall back into 0. Tests for a shortfall or for excess loudness take the raw values, not the
// rounded ones. Nothing here keeps state, so calls may come in any order.
std::string decibelsAsGiven(double level, const NumberFormat& format) {
    return formatReal(level, format) + " дБ";
}

std::string decibels(double level, const NumberFormat& format) {
    return decibelsAsGiven(std::round(level * 10) / 10, format);
}

// A margin carries its sign: +3,2 dB is to spare, -1,5 dB is missing.
std::string margin(double value, const NumberFormat& format) {
    // The sign is chosen after rounding: a margin of 0.04 becomes 0 and gets no plus.
    const double shown = shownMargin(value);
    return (shown > 0 ? "+" : "") + decibelsAsGiven(shown, format);
}

std::string place(double x, double y, const NumberFormat& format) {
    return "X = " + formatReal(roundCents(x), format) +
           " м, Y = " + formatReal(roundCents(y), format) + " м";
}

std::string share(double fraction, const NumberFormat& format) {
    const double percent = fraction * 100;
    if (percent <= 0) {
        return "0 %";
    }
    // A share this small would round to 0 and read as none, so a fraction of 0.00003, which is
    // 0.003 %, is given as less than 0.01 %.
    if (percent < 0.005) {
        return "менее " + formatReal(0.01, format) + " %";
    }
    return formatReal(roundCents(percent), format) + " %";
}

}  // namespace

double shownMargin(double margin) {
    const double shown = std::round(margin * 10) / 10;
    // Tenths would turn -0.04 into zero and hide the shortfall, so thousandths are used: -0.04
    // stays as it is, and -0.0002 is held at -0.001. From -0.05 down tenths suffice, as std::round
    // takes halves away from zero.
    if (margin < 0 && shown >= 0) {
        return -std::max(0.001, std::round(-margin * 1000) / 1000);
    }
    return shown;
}

std::string marginText(double margin, const NumberFormat& format) {
    std::string text = formatReal(shownMargin(margin), format);
    // An infinite or NaN margin gets no decimal appended.
    if (std::isfinite(margin) && text.find(format.decimalSeparator) == std::string::npos) {
        text += format.decimalSeparator + "0";
    }
    return text;
}

std::string shortfallNote(double margin, const NumberFormat& format) {
    if (!fallsShort(margin)) {
        return {};
    }
    // Negated, as the words already say the level is below; shownMargin keeps a negative margin
    // off zero, so the amount is never 0.
    return "Требование не выполнено: уровень сигнала ниже требуемого на " +
           decibelsAsGiven(-shownMargin(margin), format);
}

std::string pointLevelsText(double x, double y, const PointLevels& levels, double required,
                            const NumberFormat& format) {
    std::string text =
        place(x, y, format) +
        "\nНаибольший уровень от одного оповещателя: " + decibels(levels.highest, format) +
        "\nСуммарный уровень: " + decibels(levels.combined, format) + "\nЗапас до требуемых " +
        decibels(required, format) + ": " + margin(levels.highest - required, format);
    // The unrounded sum is tested, so 120.04 warns though it is shown rounded to 120.
    if (levels.combined > kLoudestAllowed) {
        text += "\nПревышен уровень " + decibels(kLoudestAllowed, format);
    }
    return text;
}

std::string overlayVerdict(const CoverageSurvey& s, const NumberFormat& format) {
    std::string text = "Наименьший уровень " + decibels(s.weakest.level, format) + ", запас " +
                       margin(s.weakest.level - s.required, format) + "; ниже требуемого " +
                       share(s.shareBelow, format) + " площади; наибольший уровень " +
                       decibels(s.loudest.level, format);
    // Tests the combined level, not the loudest.level printed just before, so the warning can
    // follow a figure under the limit.
    if (s.loudest.combined > kLoudestAllowed) {
        text += "; превышен уровень " + decibels(kLoudestAllowed, format);
    }
    return text;
}

std::vector<std::string> surveyLines(const CoverageSurvey& s, const NumberFormat& format) {
    const std::string loudness =
        s.loudest.combined > kLoudestAllowed
            ? "Превышен уровень " + decibels(kLoudestAllowed, format) + ": суммарный уровень " +
                  decibels(s.loudest.combined, format)
            : "Уровень " + decibels(kLoudestAllowed, format) + " нигде не превышен";
    std::vector<std::string> lines{
        "Требуемый уровень (шум + 15 дБ): " + decibels(s.required, format),
        "Наименьший уровень: " + decibels(s.weakest.level, format) + " в точке " +
            place(s.weakest.x, s.weakest.y, format) + ", запас " +
            margin(s.weakest.level - s.required, format),
        "Доля площади ниже требуемого уровня: " + share(s.shareBelow, format),
        "Наибольший уровень: " + decibels(s.loudest.level, format) + " в точке " +
            place(s.loudest.x, s.loudest.y, format) + ", суммарный " +
            decibels(s.loudest.combined, format),
        loudness,
    };
    // The raw difference decides, so even -0.0002 adds this sixth line.
    if (const double missing = s.weakest.level - s.required; fallsShort(missing)) {
        // The weakest point is sought finer than the share is counted: a
        // shortfall can lie on no counted piece of the floor.
        const std::string where = s.shareBelow > 0 ? "; ниже требуемого уровня " +
                                                         share(s.shareBelow, format) + " площади"
                                                   : std::string();
        lines.push_back(shortfallNote(missing, format) + where + "; наименьший уровень в точке " +
                        place(s.weakest.x, s.weakest.y, format) + ". " +
                        std::string(kShortfallRemedy));
    }
    return lines;
}

}  // namespace sp
