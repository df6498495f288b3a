// SPDX-License-Identifier: GPL-3.0-or-later
// Counting in texts: a count with its Russian noun, the characters of UTF-8
// and where the first n of them end.

#include <gtest/gtest.h>

#include <string>

#include "model/text_counting.h"

namespace sp {
namespace {

TEST(TextCounting, RussianNounTakesTheCountsForm) {
    const struct {
        std::size_t count;
        const char* text;
    } cases[] = {
        {0, "0 полей"},     {1, "1 поле"},      {2, "2 поля"},       {4, "4 поля"},
        {5, "5 полей"},     {11, "11 полей"},   {12, "12 полей"},    {14, "14 полей"},
        {21, "21 поле"},    {22, "22 поля"},    {25, "25 полей"},    {101, "101 поле"},
        {111, "111 полей"}, {112, "112 полей"}, {1002, "1002 поля"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countedNoun(c.count, "поле", "поля", "полей"), c.text) << c.count;
    }
}

TEST(TextCounting, Utf8CharactersAndPrefixes) {
    const std::string text = "Зал 1 — ok";  // З, а, л: two bytes; the dash three
    EXPECT_EQ(utf8Characters(text), 10U);
    EXPECT_EQ(utf8Characters(""), 0U);
    EXPECT_EQ(utf8Prefix(text, 0), 0U);
    EXPECT_EQ(utf8Prefix(text, 1), 2U);
    EXPECT_EQ(utf8Prefix(text, 3), 6U);
    EXPECT_EQ(text.substr(0, utf8Prefix(text, 7)), "Зал 1 —");
    EXPECT_EQ(utf8Prefix(text, 10), text.size());
    EXPECT_EQ(utf8Prefix(text, 1000), text.size());
}

TEST(TextCounting, LowerCaseOfLatinAndRussianLettersOnly) {
    EXPECT_EQ(lowerCase("Помещения ROOMS Ёлка ЯЩИК 1-й этаж"),
              "помещения rooms ёлка ящик 1-й этаж");
    EXPECT_EQ(lowerCase("ÄÖ Ω"), "ÄÖ Ω");  // other letters as they are
    EXPECT_EQ(lowerCase(""), "");
}

}  // namespace
}  // namespace sp
