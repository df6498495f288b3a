// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/text_counting.h"

namespace sp {

namespace {

// Counts, cuts and lower-cases UTF-8 text byte by byte, and joins a count to its Russian noun
// form. Counting and cutting share one test: a byte whose top two bits are 10 continues a
// character, any other starts one.
bool startsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}  // namespace

std::size_t utf8Characters(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        count += startsCharacter(c) ? 1 : 0;
    }
    return count;
}

std::size_t utf8Prefix(std::string_view utf8, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Compared before it grows, seen is the zero-based index of the character starting here:
        // for 2 characters of "поле" the result is 4, where "л" starts.
        if (startsCharacter(utf8[i]) && seen++ == characters) {
            return i;
        }
    }
    return utf8.size();
}

std::string countedNoun(std::size_t count, std::string_view one, std::string_view few,
                        std::string_view many) {
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    std::string_view word = many;
    // 112 stays with many, as its last two digits are 12; 122 ends in 22 and takes few.
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) {
            word = one;
        } else if (last >= 2 && last <= 4) {
            word = few;
        }
    }
    return std::to_string(count) + " " + std::string(word);
}

std::string lowerCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 'A' && b <= 'Z') {
            out += static_cast<char>(b - 'A' + 'a');
            continue;
        }
        // Lower-case letters straddle two lead bytes: D0 90 becomes D0 B0, but D0 A0 becomes D1
        // 80. A D0 that ends the text is copied below.
        if (b == 0xD0 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x90 && next <= 0x9F) {  // А to П
                out += '\xD0';
                out += static_cast<char>(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) {  // Р to Я
                out += '\xD1';
                out += static_cast<char>(next - 0x20);
            } else if (next == 0x81) {  // Ё
                out += "\xD1\x91";
            } else {
                out += static_cast<char>(b);
                out += static_cast<char>(next);
            }
            ++i;
            continue;
        }
        out += static_cast<char>(b);
    }
    return out;
}

}  // namespace sp
