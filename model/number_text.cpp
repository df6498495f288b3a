#include "model/number_text.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

// strtod follows the C library's locale; numbers are read in the "C" locale
// after the separator has been normalised to '.'.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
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
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1, value);
    std::string sci(buf);
    const auto ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);

    if (exponent >= kLowestFixedExponent && exponent <= kHighestFixedExponent) {
        std::snprintf(buf, sizeof buf, "%.*f", kSignificantDigits - 1 - exponent, value);
        std::string fixed(buf);
        stripTrailingZeros(fixed);
        return withSeparator(fixed, format);
    }
    std::string mantissa = sci.substr(0, ePos);
    stripTrailingZeros(mantissa);
    std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return withSeparator(mantissa, format) + buf;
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

    std::string normal;
    normal.reserve(body.size());
    std::size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        normal += body[i++];
    }
    int digits = 0;
    bool separator = false;
    while (i < body.size()) {
        if (isDigit(body[i])) {
            normal += body[i++];
            ++digits;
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
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            normal += body[i++];
        }
        int exponentDigits = 0;
        while (i < body.size() && isDigit(body[i])) {
            normal += body[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != body.size()) {
        return std::nullopt;
    }
    const double value = strtod_l(normal.c_str(), nullptr, cLocale());
    if (!std::isfinite(value)) {
        return std::nullopt;  // overflow
    }
    return value;
}

std::string conversionErrorText(std::string_view text) {
    return "«" + std::string(text) + "» не является допустимым числом";
}

}  // namespace sp
