// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of a DXF drawing as a person reads them: its strings decoded
// from the drawing's code page, the \U+XXXX escapes of CAD programs turned
// into their characters, and the formatting codes of MTEXT left out.

#include <string>
#include <string_view>

namespace sp {

// How a drawing's strings are encoded.
enum class DrawingEncoding {
    Utf8,         // AutoCAD 2007 and later ($ACADVER AC1021 and above)
    Windows1251,  // an older drawing whose $DWGCODEPAGE is ANSI_1251
    Guess,        // an older drawing of another or no code page: UTF-8 where
                  // the bytes are UTF-8, otherwise Windows-1251, which is what
                  // Russian drawings with a wrong code page hold
};

// The encoding that a drawing's $ACADVER and $DWGCODEPAGE give.
DrawingEncoding drawingEncoding(std::string_view acadVersion, std::string_view codePage);

// A string of the drawing in UTF-8, with \U+XXXX escapes decoded; a byte
// that the encoding cannot read is U+FFFD.
std::string decodeDrawingString(std::string_view bytes, DrawingEncoding encoding);

// A TEXT's string as it reads: %%d, %%p, %%c and %%% as their signs, the
// underline and overline switches (%%u, %%o) left out, blanks collapsed.
std::string plainText(std::string_view utf8);

// An MTEXT's string as it reads: \P and \~ as spaces, \\, \{ and \} as the
// signs, groups' braces and every formatting code (\f…; \H…; \C…; \L \O \K
// and the like) left out, a stacked fraction \Sa^b; as a/b, blanks
// collapsed.
std::string plainMText(std::string_view utf8);

}  // namespace sp
