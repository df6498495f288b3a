// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/summary_xlsx.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "exchange/xlsx_workbook.h"
#include "model/text_counting.h"

namespace sp {

namespace {

// A cell holds at most this many characters; libxlsxwriter leaves a longer
// text out altogether.
constexpr std::size_t kMaxCellCharacters = 32767;

// Column widths, in digits of the workbook's font: wide enough for what the column holds, so
// that a long name or outcome wraps instead of stretching the sheet.
constexpr double kNarrowest = 6;
constexpr double kWidest = 40;
constexpr double kWidestOutcome = 70;
constexpr double kProjectNameWidth = 60;

// The text cut to kMaxCellCharacters characters, at a character's start.
std::string cellText(const std::string& text) {
    return text.substr(0, utf8Prefix(text, kMaxCellCharacters));
}

// The widest word of a header, which wraps at its blanks.
double widestWord(std::string_view text) {
    double widest = 0;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        widest = std::max(widest, textWidth(text.substr(0, blank), true));
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    return widest;
}

struct Formats {
    lxw_format* header;      // bold, wrapped at its blanks
    lxw_format* total;       // bold
    lxw_format* whole;       // 0
    lxw_format* totalWhole;  // 0, bold
    lxw_format* margin;      // 0,0 and thousandths where there are any
    lxw_format* area;        // 0,00
    lxw_format* totalArea;   // 0,00, bold
    lxw_format* shortfall;   // a margin below zero: red and bold
    lxw_format* wrapped;
    lxw_format* date;
};

Formats makeFormats(lxw_workbook* book) {
    Formats f{};
    f.header = workbook_add_format(book);
    format_set_bold(f.header);
    format_set_text_wrap(f.header);
    format_set_align(f.header, LXW_ALIGN_VERTICAL_TOP);
    f.total = workbook_add_format(book);
    format_set_bold(f.total);
    format_set_align(f.total, LXW_ALIGN_VERTICAL_TOP);
    // A number's format, set at the top of its cell, bold in the total row.
    const auto number = [&](const char* shown, bool bold) {
        lxw_format* format = workbook_add_format(book);
        format_set_num_format(format, shown);
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        if (bold) {
            format_set_bold(format);
        }
        return format;
    };
    f.whole = number("0", false);
    f.totalWhole = number("0", true);
    f.area = number("0.00", false);
    f.totalArea = number("0.00", true);
    // A shortfall too small for tenths is shown in thousandths, never as 0.
    f.margin = number("0.0##", false);
    f.shortfall = number("0.0##", true);
    format_set_font_color(f.shortfall, LXW_COLOR_RED);
    f.wrapped = workbook_add_format(book);
    format_set_text_wrap(f.wrapped);
    format_set_align(f.wrapped, LXW_ALIGN_VERTICAL_TOP);
    f.date = workbook_add_format(book);
    format_set_num_format(f.date, "dd.mm.yyyy");
    format_set_align(f.date, LXW_ALIGN_LEFT);
    return f;
}

void writeSummary(lxw_workbook* book, lxw_worksheet* sheet, const std::vector<SummaryRow>& rows,
                  const Formats& f) {
    if (rows.empty()) {
        return;
    }
    const std::size_t columns = rows.front().size();
    // The widths first: a wrapped text's lines, and so its row's height,
    // depend on them.
    std::vector<double> widths(columns, kNarrowest);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size() && c < columns; ++c) {
            const std::string& text = rows[r][c].text;
            const double wanted = (r == 0 ? widestWord(text) : textWidth(text, false)) + 1;
            const double widest = c == SummaryColumn::kOutcome ? kWidestOutcome : kWidest;
            widths[c] = std::min(std::max(widths[c], wanted), widest);
        }
    }
    for (std::size_t c = 0; c < columns; ++c) {
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c],
                             nullptr);
    }
    TypedNumberFormats typedFormats(book, true);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool header = r == 0;
        const bool total = r + 1 == rows.size() && r > 0;
        const auto row = static_cast<lxw_row_t>(r);
        int lines = 1;
        for (std::size_t c = 0; c < rows[r].size() && c < columns; ++c) {
            const SummaryCell& cell = rows[r][c];
            const auto column = static_cast<lxw_col_t>(c);
            if (cell.kind == SummaryCell::Kind::Number) {
                const bool margin =
                    c == SummaryColumn::kMargin || c == SummaryColumn::kEconomicalMargin;
                // The area is the last column.
                const bool area = c + 1 == columns;
                lxw_format* format = margin  ? (cell.note.empty() ? f.margin : f.shortfall)
                                     : area  ? (total ? f.totalArea : f.area)
                                     : total ? f.totalWhole
                                             : f.whole;
                worksheet_write_number(sheet, row, column, cell.number, format);
                if (!cell.note.empty()) {
                    worksheet_write_comment(sheet, row, column, cellText(cell.note).c_str());
                }
            } else if (cell.kind == SummaryCell::Kind::TypedNumber) {
                typedFormats.write(sheet, row, column, cell.text,
                                   TypedNumber{cell.number, cell.form}, f.wrapped);
            } else if (!cell.text.empty()) {
                lxw_format* format = header ? f.header : total ? f.total : f.wrapped;
                const std::string text = cellText(cell.text);
                worksheet_write_string(sheet, row, column, text.c_str(), format);
                if (!total) {
                    lines = std::max(lines, wrappedLines(text, widths[c], header));
                }
            }
        }
        if (lines > 1) {
            worksheet_set_row(sheet, row, rowHeight(lines), nullptr);
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // Printed across a landscape page, the header on every page.
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, 0, 0);
}

void writeProject(lxw_worksheet* sheet, const std::string& name, std::chrono::year_month_day date,
                  const Formats& f) {
    worksheet_set_column(sheet, 0, 0, 16, nullptr);
    worksheet_set_column(sheet, 1, 1, kProjectNameWidth, f.wrapped);
    worksheet_write_string(sheet, 0, 0, "Проект", f.total);
    const std::string shown = cellText(name);
    worksheet_write_string(sheet, 0, 1, shown.c_str(), f.wrapped);
    if (const int lines = wrappedLines(shown, kProjectNameWidth, false); lines > 1) {
        worksheet_set_row(sheet, 0, rowHeight(lines), nullptr);
    }
    worksheet_write_string(sheet, 1, 0, "Дата расчёта", f.total);
    lxw_datetime day{static_cast<int>(date.year()),
                     static_cast<int>(unsigned(date.month())),
                     static_cast<int>(unsigned(date.day())),
                     0,
                     0,
                     0};
    worksheet_write_datetime(sheet, 1, 1, &day, f.date);
}

}  // namespace

FileBytes summaryXlsx(const std::string& projectName, const std::vector<SummaryRow>& rows,
                      std::chrono::year_month_day date) {
    return makeXlsx([&](lxw_workbook* book) {
        const Formats formats = makeFormats(book);
        writeSummary(book, workbook_add_worksheet(book, kSummarySheet), rows, formats);
        writeProject(workbook_add_worksheet(book, kProjectSheet), projectName, date, formats);
    });
}

}  // namespace sp
