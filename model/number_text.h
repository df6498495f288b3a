// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sp {

// How numbers look to the user: the decimal separator of the user's locale.
// Written numbers use it; read numbers accept it and "," (the separator that
// the keystroke filter produces and the default texts carry).
struct NumberFormat {
    std::string decimalSeparator = ",";
};

// General form: up to 15 significant digits, correctly rounded, no trailing
// zeros, no thousands separator; fixed notation for decimal exponents -5 to 14,
// otherwise d,dddE+XX. "INF", "-INF", "NAN" for the special values; -0 is "0".
std::string formatReal(double value, const NumberFormat& format);

// Rounding to 0.01: value * 100 rounded half to even, times 0.01.
double roundCents(double value);

// Blanks (spaces, tabs) around the number are ignored; then an optional sign,
// ASCII digits with at most one decimal separator and at least one digit, and
// an optional exponent. The value must be finite; an underflow is taken as the
// double it rounds to. Anything else yields nothing.
std::optional<double> parseReal(std::string_view text, const NumberFormat& format);

// How a number was typed, as far as a spreadsheet's number format can show
// it: the digits after the decimal separator, whether it has an exponent,
// and its significant digits (from the first digit that is not 0 to the last
// digit before any exponent).
struct NumberForm {
    int decimals = 0;
    bool exponent = false;
    int significantDigits = 0;
    friend bool operator==(const NumberForm&, const NumberForm&) = default;
};

struct TypedNumber {
    double value = 0;
    NumberForm form;
};

// A field's text that parseReal reads as a number, with the form it was
// typed in; nothing for any other text.
std::optional<TypedNumber> typedNumber(std::string_view text, const NumberFormat& format);

// The text of a conversion error, naming the offending field text.
std::string conversionErrorText(std::string_view text);

}  // namespace sp
