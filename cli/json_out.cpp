// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_out.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>

namespace sp::cli {

namespace {

// Builds compact JSON as text, from the inside out: strings and numbers become finished fragments,
// which arrays and objects join without looking into them. A caller must therefore pass only text
// that is already JSON as an item or a value; object keys alone are escaped on the way. Strings
// are checked as UTF-8 first and decoded anew only when needed.
bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t least = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could only begin an overlong form of an ASCII
        // character.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            least = 0x80;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            least = 0x800;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            least = 0x10000;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, surrogates and codes past the last one: E0 80 AF decodes to
        // 0x2F, below the 0x800 that three bytes require.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// 2^53: every whole number up to it is a double of its own.
constexpr double kExactInteger = 9007199254740992.0;

// Takes 0 to 15 only; 11 gives 'a' + 1, which is b.
char hexDigit(unsigned value) {
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

}  // namespace

JsonText jsonString(std::string_view utf8) {
    // Text that is no UTF-8 reached Qt's JSON through QString, which puts
    // the replacement character in place of what it cannot decode and drops
    // a leading byte-order mark: the same here, through the same decoder.
    std::string normalised;
    if (!validUtf8(utf8) || utf8.starts_with("\xEF\xBB\xBF")) {
        normalised = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                         .toUtf8()
                         .toStdString();
        // The view now points into normalised, which is declared outside this block so that it
        // outlives the loop below.
        utf8 = normalised;
    }
    JsonText out;
    out.reserve(utf8.size() + 2);
    out += '"';
    // The runs between characters that need escaping go in whole.
    const auto plain = [](char ch) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
        // 0x20; as unsigned they pass through unescaped.
        const auto c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c != '"' && c != '\\';
    };
    for (auto it = utf8.begin(); it != utf8.end();) {
        const auto run = std::find_if_not(it, utf8.end(), plain);
        out.append(it, run);
        if (run == utf8.end()) {
            break;
        }
        const auto c = static_cast<unsigned char>(*run);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hexDigit(c >> 4);
                out += hexDigit(c & 0xF);
        }
        it = run + 1;
    }
    out += '"';
    return out;
}

JsonText jsonNumber(double value) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) {
        return kJsonNull;
    }
    // Qt keeps a whole number that a double holds exactly as an integer.
    if (value == std::trunc(value) && std::abs(value) <= kExactInteger) {
        // The bound checked above keeps the cast within range; 5.0 is written as 5 and negative
        // zero as 0.
        return std::to_string(static_cast<long long>(value));
    }
    // The fewest digits that read back as the same double, with a point whatever the locale.
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

JsonText jsonInteger(long long value) {
    return std::to_string(value);
}

JsonText jsonBool(bool value) {
    return value ? "true" : "false";
}

JsonText jsonArray(const std::vector<JsonText>& items) {
    // Two brackets and a comma per item, one more than needed: for 1 and 20 it reserves 7, and
    // [1,20] takes 6.
    std::size_t size = 2;
    for (const JsonText& item : items) {
        size += item.size() + 1;
    }
    JsonText out;
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += items[i];
    }
    out += ']';
    return out;
}

JsonObject& JsonObject::add(std::string key, JsonText value) {
    // A key given again takes the new value, as QJsonObject::insert does.
    for (auto& member : members_) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    members_.emplace_back(std::move(key), std::move(value));
    return *this;
}

JsonText JsonObject::text() const {
    // Sorts pointers, so the members keep their order of insertion and no text is copied. Keys are
    // unique thanks to add, and they compare byte by byte, so capitals come before small letters.
    std::vector<const std::pair<std::string, JsonText>*> sorted;
    sorted.reserve(members_.size());
    for (const auto& member : members_) {
        sorted.push_back(&member);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->first < b->first; });
    JsonText out = "{";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += jsonString(sorted[i]->first);
        out += ':';
        out += sorted[i]->second;
    }
    out += '}';
    return out;
}

}  // namespace sp::cli
