// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's own JSON text against Qt's QJsonDocument, which wrote it before:
// every ASCII character, Cyrillic, bytes that are no UTF-8, numbers at the
// edges of their forms, objects whose keys come in any order.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cli/json_out.h"

namespace sp::cli {
namespace {

// Qt's text of one value, as the element of an array.
std::string qtText(const QJsonValue& value) {
    // The value is wrapped in an array so that a bare string or number can go through a
    // QJsonDocument, whose top level is an array or an object.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact text has no blanks and no line end, so the brackets are its first and last bytes: of
    // "[1.5]", five bytes long, mid(1, 3) leaves "1.5".
    return array.mid(1, array.size() - 2).toStdString();
}

// fromUtf8 puts replacement characters where the bytes are no UTF-8, so jsonString must replace
// the same bytes to match. The size is passed along because the text may hold zero bytes.
std::string qtString(const std::string& bytes) {
    return qtText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

TEST(JsonOut, StringsAreQtsForEveryAsciiCharacter) {
    for (int c = 0; c < 128; ++c) {
        // The count and character constructor keeps character 0 as a real byte, so the text is
        // three bytes long for every c. The letters around it show that an escape leaves its
        // neighbours alone.
        const std::string text = "a" + std::string(1, static_cast<char>(c)) + "b";
        EXPECT_EQ(jsonString(text), qtString(text)) << "character " << c;
    }
}

TEST(JsonOut, StringsAreQtsForUnicodeAndForBytesThatAreNoUtf8) {
    // The last text is written as two literals because a hex escape takes every hex digit after
    // it, and the "b" of "bom" is one.
    const std::vector<std::string> texts = {
        "Количество оповещателей - 55. Радиус зоны - 1,88м.",
        "«5=» не является допустимым числом",
        "\xF0\x9F\x94\x8A звук",  // beyond the basic plane
        "\xFF",                   // never in UTF-8
        "a\xD0",                  // cut short
        "\xC0\x80",               // overlong
        "\xED\xA0\x80",           // a surrogate
        "\xF4\x90\x80\x80",       // past U+10FFFF
        "\xE2\x82",               // cut short in three
        "x\x80y\xBFz",            // continuation bytes alone
        "\xEF\xBB\xBF"
        "bom",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(jsonString(text), qtString(text)) << text;
    }
    // Random bytes, many of them no UTF-8.
    std::mt19937 random(20261215);
    // The distribution is over int because the standard does not define it for char types; the
    // cast below brings the value back to one byte.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 12);
    for (int i = 0; i < 20000; ++i) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : text) {
            c = static_cast<char>(byte(random));
        }
        // An assertion ends the test at the first mismatch, where up to 20000 failures could
        // follow.
        ASSERT_EQ(jsonString(text), qtString(text)) << "case " << i;
    }
}

TEST(JsonOut, NumbersAreQts) {
    // The powers of ten stand on both sides of where a writer may change from plain digits to an
    // exponent. 5e-324 is the smallest subnormal, and min() is the smallest positive normal
    // number, not the most negative one.
    const std::vector<double> values = {0.0,
                                        -0.0,
                                        75,
                                        -1.5,
                                        2.75,
                                        0.1,
                                        1.0 / 3,
                                        100000,
                                        1234567,
                                        1e15,
                                        1e16,
                                        1e20,
                                        1e21,
                                        123456789012345678.0,
                                        1e-5,
                                        1e-7,
                                        5e-324,
                                        std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::min(),
                                        -97.17};
    for (const double v : values) {
        EXPECT_EQ(jsonNumber(v), qtText(QJsonValue(v))) << v;
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double v = 0;
        do {
            // Any 64 bits make some double, so this reaches every exponent, which a uniform range
            // of values would hardly do. An exponent of all ones means infinity or NaN and is
            // drawn again, about once in 2048.
            const std::uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
        } while (!std::isfinite(v));
        ASSERT_EQ(jsonNumber(v), qtText(QJsonValue(v))) << v;
    }
    // JSON has no form for these three, so the expected text is given outright.
    for (const double v : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(jsonNumber(v), "null");
    }
    // 9007199254740993 is 2^53 + 1, which no double holds: an integer that went through a double
    // would end in 992.
    for (const long long v : {0LL, -1LL, 55LL, 9007199254740993LL}) {
        EXPECT_EQ(jsonInteger(v), qtText(QJsonValue(static_cast<qint64>(v))));
    }
}

TEST(JsonOut, ObjectsKeepQtsKeyOrderAndItsLastValue) {
    JsonObject ours;
    // add takes values that are already JSON text, which is why strings go through jsonString and
    // the nested object through text(). "code" is added twice, 0 and then 2, and must come out
    // once with 2.
    ours.add("status", jsonString("готово"))
        .add("rows", jsonArray({jsonArray({jsonString("1"), jsonString("2,75")}), jsonArray({})}))
        .add("code", jsonInteger(0))
        .add("error", kJsonNull)
        .add("check", JsonObject().add("y", jsonNumber(1.5)).add("x", jsonNumber(0)).text())
        .add("code", jsonInteger(2))
        .add("specified", jsonBool(true));
    // QJsonObject sorts its keys, so the order written here does not matter. The text runs check,
    // code, error, rows, specified, status, with "x" before "y" inside check.
    const QJsonObject qt{
        {"status", QStringLiteral("готово")},
        {"rows", QJsonArray{QJsonArray{QStringLiteral("1"), QStringLiteral("2,75")}, QJsonArray{}}},
        {"code", 2},
        {"error", QJsonValue::Null},
        {"check", QJsonObject{{"y", 1.5}, {"x", 0.0}}},
        {"specified", true}};
    EXPECT_EQ(ours.text(), QJsonDocument(qt).toJson(QJsonDocument::Compact).toStdString());
}

}  // namespace
}  // namespace sp::cli
