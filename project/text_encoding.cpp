// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace sp {

namespace {

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in
// order. 0 marks the undefined 0x98.
// clang-format off
constexpr std::array<char32_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
// clang-format on

std::uint8_t byteAt(std::string_view text, std::size_t i) {
    // The cast matters where char is signed: a byte such as 0xD0 would otherwise be negative, and
    // the range checks and the table index below would go wrong.
    return static_cast<std::uint8_t>(text[i]);
}

bool isContinuation(std::uint8_t b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

// Splits c into groups of six bits from the low end, with what remains going into the lead byte:
// U+0416 gives 0xD0 0x96. The value is not checked, so a caller has to keep surrogates out; one
// would be written as three bytes that invalidUtf8At rejects.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<std::size_t> invalidUtf8At(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t b = byteAt(text, i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range of its second byte, which
        // excludes overlong forms, surrogates and code points past U+10FFFF.
        std::size_t length = 0;
        std::uint8_t lo = 0x80;
        std::uint8_t hi = 0xBF;
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the refusal, as
        // does a continuation byte with no lead before it.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // After 0xE0 a second byte below 0xA0 would encode a value under U+0800, which fits
            // two bytes; after 0xED one above 0x9F would give a surrogate.
            lo = b == 0xE0 ? 0xA0 : 0x80;
            hi = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            // After 0xF0 a second byte below 0x90 would stay under U+10000; after 0xF4 one above
            // 0x8F would pass U+10FFFF.
            lo = b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // Has to come before the reads below, which are not bounded themselves. A sequence cut off
        // by the end of the text is reported at its lead byte.
        if (text.size() - i < length) {
            return i;
        }
        const std::uint8_t second = byteAt(text, i + 1);
        if (second < lo || second > hi) {
            return i;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (!isContinuation(byteAt(text, i + k))) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
}

std::optional<std::string> decodeCp1251(std::string_view bytes) {
    std::string out;
    // Room for two bytes per character, which covers Cyrillic; the few that need three, such as
    // U+20AC, may make the string grow.
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = byteAt(bytes, i);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b >= 0xC0) {
            appendUtf8(out, 0x0410 + (b - 0xC0));
        } else if (const char32_t c = kCp1251High[b - 0x80]; c != 0) {
            appendUtf8(out, c);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

char32_t nextCharacter(std::string_view utf8, std::size_t& i) {
    // Whether the character here is well-formed: no character is longer than
    // four bytes.
    const std::optional<std::size_t> bad = invalidUtf8At(utf8.substr(i, 4));
    // Needs i < utf8.size(), since the byte at i is read unconditionally.
    const std::uint8_t lead = byteAt(utf8, i);
    // Only an offset of 0 concerns this character. The window of four bytes may cut a later one in
    // half: for "aЖЖ" it reports offset 3, yet "a" is well-formed.
    if (bad && *bad == 0) {
        ++i;
        return U'\uFFFD';
    }
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        c = (c << 6) | (byteAt(utf8, i + k) & 0x3F);
    }
    i += length;
    return c;
}

std::string encodeCp1251(std::string_view utf8,
                         const std::function<std::string(char32_t)>& escape) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t at = i;
        const char32_t c = nextCharacter(utf8, i);
        // The step tells the two cases apart: a U+FFFD really present in the text is three bytes
        // long and goes to escape like other characters outside the code page.
        if (c == U'\uFFFD' && i == at + 1) {
            out += '?';  // a byte that begins no character
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0x0410 && c <= 0x044F) {
            out += static_cast<char>(0xC0 + (c - 0x0410));
        } else if (const auto* high = std::find(kCp1251High.begin(), kCp1251High.end(), c);
                   high != kCp1251High.end()) {
            // The index in the table is the byte less 0x80: U+20AC at index 8 becomes 0x88. The 0
            // entry cannot match, as c is at least 0x80 here.
            out += static_cast<char>(0x80 + (high - kCp1251High.begin()));
        } else {
            out += escape(c);
        }
    }
    return out;
}

std::optional<std::string> decodeUtf16(std::string_view bytes) {
    // The even length is what lets unit read the byte at i + 1 without a check of its own.
    if (bytes.size() < 2 || bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    bool little = false;
    if (byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xFE) {
        little = true;
    } else if (byteAt(bytes, 0) != 0xFE || byteAt(bytes, 1) != 0xFF) {
        return std::nullopt;
    }
    auto unit = [&](std::size_t i) -> char32_t {
        const char32_t first = byteAt(bytes, i);
        const char32_t second = byteAt(bytes, i + 1);
        return little ? first | (second << 8) : (first << 8) | second;
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const char32_t c = unit(i);
        // A low surrogate met here has no high one before it, because the branch below consumes
        // both halves of a pair.
        if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= bytes.size()) {
                return std::nullopt;
            }
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra step of i then passes the low half.
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

TextPlace placeOf(std::string_view text, std::size_t offset) {
    if (offset > text.size()) {
        offset = text.size();
    }
    TextPlace place{1, 1};
    for (std::size_t i = 0; i < offset; ++i) {
        const char c = text[i];
        // A CR followed by LF is left for the LF to count, so the pair ends one line. The look
        // ahead uses the whole text, not just the part before offset, so an offset between the two
        // is still on the old line.
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++place.line;
            place.column = 1;
        } else if (c != '\r' && !isContinuation(byteAt(text, i))) {
            ++place.column;
        }
    }
    return place;
}

}  // namespace sp
