// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sp {

// One record of a CSV text.
struct CsvRecord {
    std::size_t line = 0;  // the line it starts on, 1-based
    // Its fields, unquoted; at most CsvReader::kMaxFields of them are kept.
    std::vector<std::string> fields;
    std::size_t fieldCount = 0;  // all of its fields, also those not kept
    bool droppedText = false;    // whether a field not kept held anything
    bool unclosedQuote = false;  // a quoted field ran to the end of the text
};

// Reads CSV as spreadsheets write it (RFC 4180, and what they write beyond
// it): fields separated by one character; a field that starts with a quote
// runs to the matching quote, holding separators, line breaks and doubled
// quotes; lines end with LF, CR LF or CR. A quote inside an unquoted field,
// and text after a closing quote, are kept as they are.
class CsvReader {
public:
    // A record with more fields than this is counted whole but kept only so
    // far, so that a hostile line of separators costs no memory.
    static constexpr std::size_t kMaxFields = 1000;

    // The text must outlive the reader.
    CsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

    // The next record into record; false at the end of the text.
    bool next(CsvRecord& record);

private:
    std::string_view text_;
    char separator_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

}  // namespace sp
