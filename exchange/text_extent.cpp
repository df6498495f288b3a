// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/text_extent.h"

#include <string_view>

#include "project/text_encoding.h"

namespace sp {

namespace {

// A character's advance in ems, from above.
double advance(char32_t c) {
    constexpr std::u32string_view kNarrow = U" .,:;'!|iljIftr";
    constexpr std::u32string_view kWide = U"mwжмшщыюф";
    constexpr std::u32string_view kWidest = U"MWЖМШЩЫЮФД";
    if (kNarrow.find(c) != std::u32string_view::npos) {
        return 0.42;
    }
    if (kWidest.find(c) != std::u32string_view::npos) {
        return 1.15;
    }
    if (kWide.find(c) != std::u32string_view::npos || (c >= U'A' && c <= U'Z') ||
        (c >= U'А' && c <= U'Я') || c == U'Ё') {
        return 1;
    }
    if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'я') ||
        c == U'ё' || c == U'-' || c == U'(' || c == U')' || c == U'°' || c == U'«' || c == U'»') {
        return 0.72;
    }
    return 1.15;
}

}  // namespace

// CAD programs make a text's height the height of its capitals (0,716 em in
// Arial), LibreOffice Draw the em, which gives a narrower text.
double textWidth(std::string_view utf8, double height) {
    constexpr double kCapitalHeight = 0.716;  // em
    double ems = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        ems += advance(nextCharacter(utf8, i));
    }
    return ems * height / kCapitalHeight;
}

}  // namespace sp
