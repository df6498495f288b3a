// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace sp {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kLowestFixedExponent = -5;
constexpr int kHighestFixedExponent = 14;

void stripTrailingZeros(std::string& digits) {
    const auto dot = digits.find('.');
    if (dot == std::string::npos) {
        return;
    }
    auto end = digits.find_last_not_of('0');
    if (end == dot) {
        --end;
    }
    digits.erase(end + 1);
}

std::string withSeparator(std::string text, const NumberFormat& format) {
    const auto dot = text.find('.');
    if (dot != std::string::npos) {
        text.replace(dot, 1, format.decimalSeparator);
    }
    return text;
}

// The digits are written and read by <charconv>, which never consults the C
// library's locale: a Qt application sets that locale from the environment,
// and under ru_RU printf would write "6,02000000000000" with no '.' to find.
std::string toChars(double value, std::chars_format form, int precision) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, form, precision);
    return std::string(buf, result.ptr);
}

// Adds step to total, staying within +-kExponentBound: a text may carry more
// digits or a longer exponent than any integer holds.
constexpr long long kExponentBound = 1'000'000'000'000'000LL;
long long addBounded(long long total, long long step) {
    return std::max(-kExponentBound, std::min(kExponentBound, total + step));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string formatReal(double value, const NumberFormat& format) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    if (value == 0.0) {
        return "0";  // also -0
    }
    // The exponent after rounding to 15 significant digits decides the notation.
    const std::string sci = toChars(value, std::chars_format::scientific, kSignificantDigits - 1);
    const auto ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);

    if (exponent >= kLowestFixedExponent && exponent <= kHighestFixedExponent) {
        std::string fixed =
            toChars(value, std::chars_format::fixed, kSignificantDigits - 1 - exponent);
        stripTrailingZeros(fixed);
        return withSeparator(fixed, format);
    }
    std::string mantissa = sci.substr(0, ePos);
    stripTrailingZeros(mantissa);
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    return withSeparator(mantissa, format) + (exponent < 0 ? "E-" : "E+") +
           (exponentDigits.size() < 2 ? "0" : "") + exponentDigits;
}

double roundCents(double value) {
    const double scaled = value * 100;
    if (std::isinf(scaled) && std::isfinite(value)) {
        // Beyond about 1.8e306 the scaling overflows; a value that large is a
        // whole number already and has no cents to round.
        return value;
    }
    // nearbyint rounds in the current mode, which is round-half-even by default
    // and never changed by this program.
    return std::nearbyint(scaled) * 0.01;
}

std::optional<double> parseReal(std::string_view text, const NumberFormat& format) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    const std::string_view body = text.substr(begin, end - begin);

    // The number as <charconv> reads it: '.' for the separator and no leading
    // '+', which from_chars refuses.
    std::string normal;
    normal.reserve(body.size());
    std::size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        if (body[i] == '-') {
            normal += '-';
        }
        ++i;
    }
    // The decimal exponent of the first significant digit, to tell an
    // underflow from an overflow when from_chars reports either as out of range.
    long long magnitude = 0;
    bool significant = false;
    bool anyDigit = false;
    bool separator = false;
    while (i < body.size()) {
        if (isDigit(body[i])) {
            significant = significant || body[i] != '0';
            if (significant && !separator) {
                magnitude = addBounded(magnitude, 1);
            } else if (!significant && separator) {
                magnitude = addBounded(magnitude, -1);
            }
            anyDigit = true;
            normal += body[i++];
            continue;
        }
        std::size_t sepLength = 0;
        if (body[i] == ',') {
            sepLength = 1;
        } else if (!format.decimalSeparator.empty() &&
                   body.substr(i).starts_with(format.decimalSeparator)) {
            sepLength = format.decimalSeparator.size();
        }
        if (sepLength == 0 || separator) {
            break;
        }
        separator = true;
        normal += '.';
        i += sepLength;
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        normal += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            negativeExponent = body[i] == '-';
            normal += body[i++];
        }
        bool exponentDigits = false;
        long long exponent = 0;
        while (i < body.size() && isDigit(body[i])) {
            exponent = std::min(kExponentBound, exponent * 10 + (body[i] - '0'));
            exponentDigits = true;
            normal += body[i++];
        }
        if (!exponentDigits) {
            return std::nullopt;
        }
        magnitude = addBounded(magnitude, negativeExponent ? -exponent : exponent);
    }
    if (i != body.size()) {
        return std::nullopt;
    }
    double value = 0;
    const char* const last = normal.data() + normal.size();
    const auto [stop, error] = std::from_chars(normal.data(), last, value);
    if (stop != last) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        if (magnitude > 0) {
            return std::nullopt;  // overflow
        }
        // An underflow is the zero it rounds to, with its sign.
        return normal.front() == '-' ? -0.0 : 0.0;
    }
    if (error != std::errc{} || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<TypedNumber> typedNumber(std::string_view text, const NumberFormat& format) {
    const std::optional<double> value = parseReal(text, format);
    if (!value) {
        return std::nullopt;
    }
    // The text is a number: blanks around a sign, digits with at most one
    // separator, and an exponent after an "e" or "E".
    TypedNumber typed{*value, {}};
    NumberForm& form = typed.form;
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (isBlank(text[begin])) {
        ++begin;
    }
    while (isBlank(text[end - 1])) {
        --end;
    }
    if (text[begin] == '+' || text[begin] == '-') {
        ++begin;
    }
    const std::string_view body = text.substr(begin, end - begin);
    const std::size_t mantissaEnd = std::min(body.find_first_of("eE"), body.size());
    form.exponent = mantissaEnd < body.size();
    bool separator = false;
    for (const char c : body.substr(0, mantissaEnd)) {
        if (!isDigit(c)) {
            separator = true;  // a byte of the one separator
            continue;
        }
        form.decimals += separator ? 1 : 0;
        form.significantDigits += form.significantDigits > 0 || c != '0' ? 1 : 0;
    }
    return typed;
}

std::string conversionErrorText(std::string_view text) {
    return "«" + std::string(text) + "» не является допустимым числом";
}

}  // namespace sp
