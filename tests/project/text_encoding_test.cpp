// SPDX-License-Identifier: GPL-3.0-or-later
// The text of files from elsewhere: which bytes are UTF-8, the code page and
// UTF-16 that spreadsheets write instead, and places counted as a person
// counts them.

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/text_encoding.h"

namespace sp {
namespace {

// What glibc's iconv makes of CP1251 bytes in UTF-8, or nothing when it
// refuses them.
std::optional<std::string> iconvFromCp1251(std::string_view bytes) {
    const iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "glibc's CP1251 converter is needed";
        return std::nullopt;
    }
    std::string in(bytes);
    std::string out(bytes.size() * 4, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t converted = iconv(cd, &from, &fromLeft, &to, &toLeft);
    iconv_close(cd);
    if (converted == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(out.size() - toLeft);
    return out;
}

// Every byte alone decodes as iconv decodes it; the one byte that iconv
// refuses, 0x98, which the code page leaves undefined, makes the decoder
// refuse the whole text too, so that such a file is not taken for
// Windows-1251. All the other bytes at once decode as iconv decodes them.
TEST(Cp1251, DecodesEveryByteAsIconvDoes) {
    std::string accepted;
    std::vector<int> refused;
    for (int b = 0; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::optional<std::string> expected = iconvFromCp1251(byte);
        EXPECT_EQ(decodeCp1251(byte), expected) << "byte " << b;
        if (expected) {
            accepted += byte;
        } else {
            refused.push_back(b);
        }
    }
    EXPECT_EQ(refused, std::vector<int>{0x98});
    ASSERT_EQ(accepted.size(), 255u);
    EXPECT_EQ(decodeCp1251(accepted), iconvFromCp1251(accepted));
}

TEST(Cp1251, KeepsAsciiAndRefusesTheUndefinedByte) {
    EXPECT_EQ(decodeCp1251(std::string("a;\0\r\n\x7F", 6)), std::string("a;\0\r\n\x7F", 6));
    EXPECT_EQ(decodeCp1251("\xC0\x98"), std::nullopt);
}

TEST(Cp1251, EncodesWhatItDecodesAndEscapesTheRest) {
    std::string upper;
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (b != 0x98) {
            upper += static_cast<char>(b);
        }
    }
    const auto escape = [](char32_t c) { return "<" + std::to_string(c) + ">"; };
    EXPECT_EQ(encodeCp1251(*decodeCp1251(upper), escape), upper);
    EXPECT_EQ(encodeCp1251("Радиус - 6,02м.", escape),
              std::string("\xD0\xE0\xE4\xE8\xF3\xF1 - 6,02\xEC."));
    // Greek, a mathematical sign and a character past the basic plane are
    // not in the code page; a byte that is no UTF-8 becomes "?".
    EXPECT_EQ(encodeCp1251("Ω≤😀", escape), "<937><8804><128512>");
    EXPECT_EQ(encodeCp1251("a\xFF"
                           "b\xD0",
                           escape),
              "a?b?");
}

TEST(Utf8, FindsTheFirstIllFormedSequence) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::size_t> at;
    };
    const Case cases[] = {
        {"ASCII", "abc", std::nullopt},
        {"every length", "я€\xF0\x9F\x94\x94", std::nullopt},
        {"the highest code point", "\xF4\x8F\xBF\xBF", std::nullopt},
        {"a lone continuation byte", "ab\x80", 2},
        {"an overlong slash", "a\xC0\xAF", 1},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0},
        {"a surrogate", "я\xED\xA0\x80", 2},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"cut short at the end", "я\xE2\x82", 2},
        {"cut short by ASCII",
         "\xD0"
         "a",
         0},
        {"a byte never used", "\xFF", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(invalidUtf8At(c.text), c.at) << c.what;
    }
}

TEST(Utf16, DecodesEitherByteOrderAndSurrogatePairs) {
    EXPECT_EQ(decodeUtf16(std::string("\xFF\xFE\x1F\x04\x3D\xD8\x14\xDD", 8)), "П\xF0\x9F\x94\x94");
    EXPECT_EQ(decodeUtf16(std::string("\xFE\xFF\x04\x1F\xD8\x3D\xDD\x14", 8)), "П\xF0\x9F\x94\x94");
    EXPECT_EQ(decodeUtf16(std::string("\xFF\xFE\x3D\xD8", 4)), std::nullopt);  // high alone
    EXPECT_EQ(decodeUtf16(std::string("\xFF\xFE\x14\xDD", 4)), std::nullopt);  // low alone
    EXPECT_EQ(decodeUtf16("ab"), std::nullopt);                                // no mark
}

TEST(TextPlace, CountsLinesOfEveryEndingAndColumnsInCharacters) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t offset;
        std::size_t line;
        std::size_t column;
    };
    const Case cases[] = {
        {"the start", "abc", 0, 1, 1},  {"Cyrillic", "Зал]", 6, 1, 4},
        {"after LF", "a\nbc", 3, 2, 2}, {"after CR LF", "a\r\nbc", 4, 2, 2},
        {"after CR", "a\rbc", 3, 2, 2}, {"at the line break", "ab\r\nc", 2, 1, 3},
        {"the end", "a\nb", 3, 2, 2},   {"past the end", "ab", 10, 1, 3},
    };
    for (const Case& c : cases) {
        const TextPlace place = placeOf(c.text, c.offset);
        EXPECT_EQ(place.line, c.line) << c.what;
        EXPECT_EQ(place.column, c.column) << c.what;
    }
}

}  // namespace
}  // namespace sp
