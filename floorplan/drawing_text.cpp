// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/drawing_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "project/text_encoding.h"

namespace sp {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Returns -1 for a character that is no hex digit, so a caller must test the sign before it uses
// the value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code point of \U+XXXX at text[i], or nothing.
std::optional<char32_t> unicodeEscape(std::string_view text, std::size_t i) {
    // The length is tested first, so that the reads after it stay inside the text: an escape takes
    // exactly seven bytes, as in \U+0416.
    if (i + 7 > text.size() || text[i] != '\\' || (text[i + 1] != 'U' && text[i + 1] != 'u') ||
        text[i + 2] != '+') {
        return std::nullopt;
    }
    char32_t c = 0;
    for (std::size_t k = i + 3; k < i + 7; ++k) {
        const int d = hexDigit(text[k]);
        if (d < 0) {
            return std::nullopt;
        }
        // Each digit shifts the earlier ones up by one hex place: 0416 gives 4 * 256 + 1 * 16 + 6
        // = 1046, the letter Ж. Four digits cannot pass 0xFFFF.
        c = c * 16 + static_cast<char32_t>(d);
    }
    // A lone surrogate is no character.
    return c >= 0xD800 && c <= 0xDFFF ? kReplacement : c;
}

// UTF-8 with every ill-formed byte as U+FFFD.
std::string wellFormed(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // The loop has no step of its own: nextCharacter moves i past what it has read.
        appendUtf8(out, nextCharacter(utf8, i));
    }
    return out;
}

std::string fromCp1251(std::string_view bytes) {
    std::string text(bytes);
    // The one byte the code page leaves undefined.
    std::replace(text.begin(), text.end(), '\x98', '?');
    return decodeCp1251(text).value_or(std::string());
}

// Blanks (any run of white space) as one space, none at the ends.
std::string collapsed(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // A blank is only remembered here and written before the next other character, so
            // blanks at the start or the end never reach the result: "  a \t b " becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += c;
    }
    return out;
}

}  // namespace

DrawingEncoding drawingEncoding(std::string_view acadVersion, std::string_view codePage) {
    // AC1021 and later name their versions in the same form and order.
    if (acadVersion.size() == 6 && acadVersion.starts_with("AC") && acadVersion >= "AC1021") {
        return DrawingEncoding::Utf8;
    }
    std::string page(codePage);
    std::transform(page.begin(), page.end(), page.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return page == "ANSI_1251" ? DrawingEncoding::Windows1251 : DrawingEncoding::Guess;
}

// The bytes are decoded before the escapes, because an escape's character is added as UTF-8 and
// must not pass through the code page again. The escapes are plain ASCII and come through each
// decoding unchanged.
std::string decodeDrawingString(std::string_view bytes, DrawingEncoding encoding) {
    std::string utf8;
    switch (encoding) {
        case DrawingEncoding::Utf8:
            utf8 = wellFormed(bytes);
            break;
        case DrawingEncoding::Windows1251:
            utf8 = fromCp1251(bytes);
            break;
        case DrawingEncoding::Guess:
            // The guess is made for each string as a whole: one ill-formed byte has all of it read
            // as Windows-1251.
            utf8 = invalidUtf8At(bytes) ? fromCp1251(bytes) : std::string(bytes);
            break;
    }
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (const auto c = unicodeEscape(utf8, i)) {
            appendUtf8(out, *c);
            i += 7;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

std::string plainText(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // A code cut off by the end of the string stays as written: "50%%" keeps both signs.
        if (utf8[i] == '%' && i + 2 < utf8.size() && utf8[i + 1] == '%') {
            const char code =
                static_cast<char>(std::tolower(static_cast<unsigned char>(utf8[i + 2])));
            // Moves i onto the code's letter; the loop's own step then passes it, so "45%%d" gives
            // "45°".
            i += 2;
            switch (code) {
                case 'd':
                    out += "°";
                    continue;
                case 'p':
                    out += "±";
                    continue;
                case 'c':
                    out += "⌀";
                    continue;
                case '%':
                    out += '%';
                    continue;
                case 'u':
                case 'o':
                    continue;
                default:
                    // An unknown code is text: i goes back to the first sign, which is copied
                    // below, and the rest is read again.
                    i -= 2;
                    break;
            }
        }
        out += utf8[i];
    }
    return collapsed(out);
}

// Expects a string whose \U+XXXX escapes are already decoded; otherwise the U would count as a
// formatting code and take the text up to the next ';' with it.
std::string plainMText(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '{' || c == '}') {
            continue;
        }
        // A backslash at the very end has no code after it and is kept, which also keeps the read
        // of the next byte in range.
        if (c != '\\' || i + 1 == utf8.size()) {
            out += c;
            continue;
        }
        const char code = utf8[++i];
        switch (code) {
            case 'P':
            case '~':
            case 'X':
                // A space, not nothing, keeps the words on both sides apart: "Hall\P12" reads
                // "Hall 12".
                out += ' ';
                break;
            case '\\':
            case '{':
            case '}':
                out += code;
                break;
            // Switches without a value: underline, overline, strike-through.
            case 'L':
            case 'l':
            case 'O':
            case 'o':
            case 'K':
            case 'k':
                break;
            case 'S': {
                // A stacked fraction up to its ';': the parts side by side.
                const std::size_t end = utf8.find(';', i);
                const std::size_t stop = end == std::string_view::npos ? utf8.size() : end;
                for (std::size_t k = i + 1; k < stop; ++k) {
                    // Both ^ and # become a slash, and a slash is copied as it is: \S1#2; gives
                    // 1/2.
                    out += utf8[k] == '^' || utf8[k] == '#' ? '/' : utf8[k];
                }
                i = stop;
                break;
            }
            default:
                if (std::isalpha(static_cast<unsigned char>(code))) {
                    // A code with a value up to its ';': a font, a height,
                    // a colour, a width, an alignment and the like.
                    const std::size_t end = utf8.find(';', i);
                    // The text resumes after the ';', so "\H2.5;Hall" gives "Hall". Without a ';'
                    // the rest of the string is dropped.
                    i = end == std::string_view::npos ? utf8.size() : end;
                } else {
                    out += '\\';
                    out += code;
                }
                break;
        }
    }
    return collapsed(out);
}

}  // namespace sp
