// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/csv_reader.h"

namespace sp {

// Splits the text into records, one per call: pos_ and line_ carry over, so a call starts where
// the last record ended. A single pass switches between quoted and unquoted text, and separators
// and line breaks end a field in unquoted text alone. A last record without a line break is
// returned like the others.
bool CsvReader::next(CsvRecord& record) {
    if (pos_ >= text_.size()) {
        return false;
    }
    record.line = line_;
    record.fields.clear();
    record.fieldCount = 0;
    record.unclosedQuote = false;
    record.droppedText = false;

    std::string field;
    auto endField = [&] {
        if (record.fieldCount < kMaxFields) {
            record.fields.push_back(std::move(field));
        } else {
            record.droppedText = record.droppedText || !field.empty();
        }
        ++record.fieldCount;
        // The move leaves field with unspecified contents, and a field past kMaxFields is not
        // moved at all, so both are emptied here.
        field.clear();
    };
    // Consumes a line break at pos_, if there is one.
    auto lineBreak = [&] {
        if (text_[pos_] == '\r') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n') {
                ++pos_;
            }
            ++line_;
            return true;
        }
        if (text_[pos_] == '\n') {
            ++pos_;
            ++line_;
            return true;
        }
        return false;
    };
    bool quoted = false;
    bool atFieldStart = true;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (quoted) {
            if (c == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    field += '"';
                    pos_ += 2;
                } else {
                    quoted = false;
                    ++pos_;
                }
            } else if (!lineBreak()) {
                field += c;
                ++pos_;
            } else {
                // lineBreak has already advanced pos_ and line_. CR LF, CR and LF inside quotes
                // are all stored as one LF.
                field += '\n';
            }
            continue;
        }
        if (c == separator_) {
            endField();
            atFieldStart = true;
            ++pos_;
            continue;
        }
        // A blank line gives a record with one empty field.
        if (lineBreak()) {
            endField();
            return true;
        }
        if (c == '"' && atFieldStart) {
            quoted = true;
        } else {
            field += c;
        }
        atFieldStart = false;
        ++pos_;
    }
    record.unclosedQuote = quoted;
    endField();
    return true;
}

}  // namespace sp
