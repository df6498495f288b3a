// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the exchange layer makes an XLSX workbook with libxlsxwriter, for the
// workbooks of one room and of a project alike.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/number_text.h"
#include "project/bounded_file.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sp {

// A workbook that fill writes its sheets into, as bytes. libxlsxwriter writes
// to a named file only: a scratch file of our own in the temporary folder,
// read back and removed. It prints numbers with the C library, in the thread's
// locale, which under a Russian desktop would write "1,36" where the format
// wants "1.36": the thread takes the C locale while the workbook is made.
// Nothing but the reason, in Russian, when the workbook cannot be made: it
// follows "could not save the file …:".
FileBytes makeXlsx(const std::function<void(lxw_workbook*)>& fill);

// The number format that shows a typed number as it was typed: its decimals
// kept ("0.00" for "30,50"), in scientific form where it had an exponent
// ("0.0E+00" for "1,5E3"); the decimal separator is the reader's. Nothing
// where a spreadsheet cannot hold it as typed: more than 15 significant
// digits, more than 30 decimals, or beyond a spreadsheet's range.
std::optional<std::string> typedNumberFormat(const TypedNumber& typed);

// The number formats of typed numbers in one workbook, each made once, with
// the alignment that base gives (a format of the workbook, or none).
class TypedNumberFormats {
public:
    TypedNumberFormats(lxw_workbook* book, bool alignTop) : book_(book), alignTop_(alignTop) {}

    // An input as typed at (row, column): a number in the format that shows
    // it as typed where typed is one that a spreadsheet can hold, otherwise
    // its text in textFormat.
    void write(lxw_worksheet* sheet, unsigned row, unsigned short column, const std::string& text,
               const std::optional<TypedNumber>& typed, lxw_format* textFormat);

private:
    lxw_workbook* book_;
    bool alignTop_;
    std::map<std::string, lxw_format*> made_;
};

// Sizes for a reader that lays text out itself: a spreadsheet gives a
// wrapped cell the height its row has, not the height its lines need (Calc
// keeps one line's height), so rows get heights that fit their lines. A
// column's width counts the digits of the workbook's font; the text's width
// is taken from the widest fonts a reader substitutes for it (DejaVu Sans,
// where Calibri is missing), so that the estimate is never short.
double textWidth(std::string_view text, bool bold);
// The lines a text wraps to in a column of that width: at blanks, words
// longer than a line broken, line breaks kept.
int wrappedLines(std::string_view text, double columnWidth, bool bold);
// The height of a row of so many lines, in points.
double rowHeight(int lines);

}  // namespace sp
