// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text of files from elsewhere: checking UTF-8, decoding what spreadsheets
// write instead of it, and finding a place in the text as a person counts it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sp {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The offset of the first byte that does not begin a well-formed UTF-8
// sequence (overlong forms, surrogates and code points past U+10FFFF are not
// well-formed); nothing when the whole text is UTF-8.
std::optional<std::size_t> invalidUtf8At(std::string_view text);

// The text read as Windows-1251 (the Cyrillic code page of Russian Windows and
// of Excel's CSV there), in UTF-8; nothing when it holds the one byte that the
// code page leaves undefined (0x98).
std::optional<std::string> decodeCp1251(std::string_view bytes);

// A character appended to UTF-8 text.
void appendUtf8(std::string& out, char32_t c);

// The character of UTF-8 text at offset i, with i moved past it; a byte
// that begins no well-formed character is U+FFFD, one byte long.
char32_t nextCharacter(std::string_view utf8, std::size_t& i);

// UTF-8 text in Windows-1251: a character beyond the code page becomes what
// escape makes of it, a byte that begins no well-formed character "?".
std::string encodeCp1251(std::string_view utf8, const std::function<std::string(char32_t)>& escape);

// UTF-16 after a byte-order mark (FF FE little-endian, FE FF big-endian), as
// spreadsheets write "Unicode text", in UTF-8 without the mark; nothing when
// the bytes do not start with such a mark, are of odd length or hold an
// unpaired surrogate.
std::optional<std::string> decodeUtf16(std::string_view bytes);

// A place in a text: the line (1-based, lines ended by LF, CR LF or CR) and
// the column (1-based, in characters, not bytes) of the byte at offset; an
// offset at the end of the text is the place after its last character.
struct TextPlace {
    std::size_t line;
    std::size_t column;
};
TextPlace placeOf(std::string_view text, std::size_t offset);

}  // namespace sp
