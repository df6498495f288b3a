// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xlsx_table.h"

#include <xlsxwriter.h>

#include <cmath>
#include <string>

#include "exchange/xlsx_workbook.h"
#include "model/table_text.h"

namespace sp {

namespace {

// Lays a calculation out as two worksheets: a table of sounder positions, and a sheet of labels
// and values for the inputs, the status, the date and, where there is one, the coverage survey.
// tableXlsx hands makeXlsx a callback that makes the formats first, since both sheets draw on
// them, and then fills the sheets one after the other. The formats are plain pointers owned by the
// workbook: nothing here frees them, and they must not be used once makeXlsx has closed it.
struct Formats {
    lxw_format* bold;
    lxw_format* cents;    // 0,00
    lxw_format* tenths;   // 0,0
    lxw_format* percent;  // 0,00 %
    lxw_format* date;
    lxw_format* wrapped;
    lxw_format* top;  // beside a wrapped text, at its first line
};

Formats makeFormats(lxw_workbook* book) {
    Formats f{};
    f.bold = workbook_add_format(book);
    format_set_bold(f.bold);
    f.cents = workbook_add_format(book);
    format_set_num_format(f.cents, "0.00");
    f.tenths = workbook_add_format(book);
    format_set_num_format(f.tenths, "0.0");
    f.percent = workbook_add_format(book);
    format_set_num_format(f.percent, "0.00%");
    f.date = workbook_add_format(book);
    // A date cell holds a serial number, so without this format it would show as a bare count of
    // days. The left alignment puts it under the texts of its column, as numbers otherwise go to
    // the right.
    format_set_num_format(f.date, "dd.mm.yyyy");
    format_set_align(f.date, LXW_ALIGN_LEFT);
    f.wrapped = workbook_add_format(book);
    format_set_text_wrap(f.wrapped);
    format_set_align(f.wrapped, LXW_ALIGN_VERTICAL_TOP);
    f.top = workbook_add_format(book);
    format_set_align(f.top, LXW_ALIGN_VERTICAL_TOP);
    return f;
}

void writeSounders(lxw_worksheet* sheet, const Calculation& calc, const Formats& f) {
    const ResultTable& tab = calc.table();
    worksheet_write_string(sheet, 0, 0, std::string(kNumberColumnTitle).c_str(), f.bold);
    worksheet_write_string(sheet, 0, 1, tab.cell(1, 0).c_str(), f.bold);
    worksheet_write_string(sheet, 0, 2, tab.cell(2, 0).c_str(), f.bold);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_column(sheet, 0, 0, 8, nullptr);
    worksheet_set_column(sheet, 1, 2, 12, nullptr);
    // Row 0 of the table is its header, so a count of 4 gives sounders 1 to 3, each at the same
    // row index in the sheet. Before anything is drawn only the header row is written.
    const int rows = calc.drawn() ? tab.rowCount() - 1 : 0;
    for (int i = 1; i <= rows; ++i) {
        const auto row = static_cast<lxw_row_t>(i);
        // A cell that does not parse becomes NAN and so, like an infinite value, fails the test
        // below and is written as its text.
        const double number = parseReal(tab.cell(0, i), calc.numberFormat()).value_or(NAN);
        if (std::isfinite(number)) {
            worksheet_write_number(sheet, row, 0, number, nullptr);
        } else {
            worksheet_write_string(sheet, row, 0, tab.cell(0, i).c_str(), nullptr);
        }
        worksheet_write_number(sheet, row, 1, calc.cellValue(1, i), f.cents);
        worksheet_write_number(sheet, row, 2, calc.cellValue(2, i), f.cents);
    }
}

void writeInputs(lxw_workbook* book, lxw_worksheet* sheet, const Inputs& inputs,
                 const Calculation& calc, std::chrono::year_month_day date, const Formats& f) {
    const ReportContent report = reportContent(inputs, calc);
    constexpr double kValueWidth = 60;
    worksheet_set_column(sheet, 0, 0, 42, nullptr);
    // The column's format applies to cells written with a null format, so the input texts below
    // wrap too.
    worksheet_set_column(sheet, 1, 1, kValueWidth, f.wrapped);
    // Printed with the values beside their labels.
    worksheet_fit_to_pages(sheet, 1, 0);
    lxw_row_t row = 0;
    worksheet_write_string(sheet, row++, 0, report.title.c_str(), f.bold);
    TypedNumberFormats typedFormats(book, false);
    // The mounting is the last field: with seven fields its index is 6, and only fields 0 to 5 are
    // tried as numbers.
    const std::size_t mountingField = report.inputs.size() - 1;
    for (std::size_t i = 0; i < report.inputs.size(); ++i) {
        const ReportContent::Field& field = report.inputs[i];
        worksheet_write_string(sheet, row, 0, field.label.c_str(), nullptr);
        // A field that is a number as a number shown as typed, the mounting
        // and any other text as it is.
        typedFormats.write(
            sheet, row++, 1, field.value,
            i < mountingField ? typedNumber(field.value, calc.numberFormat()) : std::nullopt,
            nullptr);
    }
    worksheet_write_string(sheet, row, 0, "Результат", f.top);
    // The lines are counted at the width the column was given, so both use kValueWidth. Three
    // lines make a row 45 points high; a single line keeps the default height. This has to come
    // before the row++ below, while row is still the status row.
    if (const int lines = wrappedLines(report.status, kValueWidth, false); lines > 1) {
        worksheet_set_row(sheet, row, rowHeight(lines), nullptr);
    }
    worksheet_write_string(sheet, row++, 1, report.status.c_str(), f.wrapped);
    worksheet_write_string(sheet, row, 0, "Дата расчёта", nullptr);
    lxw_datetime day{static_cast<int>(date.year()),
                     static_cast<int>(unsigned(date.month())),
                     static_cast<int>(unsigned(date.day())),
                     0,
                     0,
                     0};
    worksheet_write_datetime(sheet, row++, 1, &day, f.date);

    // Without a survey the sheet ends at the date.
    const std::optional<CoverageSurvey> survey = surveyCoverage(calc);
    if (!survey) {
        return;
    }
    // Leaves one blank row between the date and the survey.
    ++row;
    worksheet_write_string(sheet, row++, 0, "Проверка покрытия", f.bold);
    struct Figure {
        const char* label;
        double value;
        lxw_format* format;
    };
    // The rows appear in this order. The margin is negative when the weakest point falls short: 72
    // against a required 75 shows as -3.0. The share is a fraction, which the percent format
    // multiplies by 100 for display: 0.125 shows as 12.50%.
    const Figure figures[] = {
        {"Требуемый уровень (шум + 15 дБ), дБ", survey->required, f.tenths},
        {"Наименьший уровень, дБ", survey->weakest.level, f.tenths},
        {"Наименьший уровень: X, м", survey->weakest.x, f.cents},
        {"Наименьший уровень: Y, м", survey->weakest.y, f.cents},
        {"Запас, дБ", survey->weakest.level - survey->required, f.tenths},
        {"Доля площади ниже требуемого уровня", survey->shareBelow, f.percent},
        {"Наибольший уровень, дБ", survey->loudest.level, f.tenths},
        {"Наибольший уровень: X, м", survey->loudest.x, f.cents},
        {"Наибольший уровень: Y, м", survey->loudest.y, f.cents},
        {"Суммарный уровень в этой точке, дБ", survey->loudest.combined, f.tenths},
    };
    for (const Figure& figure : figures) {
        worksheet_write_string(sheet, row, 0, figure.label, nullptr);
        worksheet_write_number(sheet, row++, 1, figure.value, figure.format);
    }
}

}  // namespace

FileBytes tableXlsx(const Inputs& inputs, const Calculation& calc,
                    std::chrono::year_month_day date) {
    return makeXlsx([&](lxw_workbook* book) {
        const Formats formats = makeFormats(book);
        // The sheets' tabs follow the order in which they are added, so the sounders come first.
        writeSounders(workbook_add_worksheet(book, kSoundersSheet), calc, formats);
        writeInputs(book, workbook_add_worksheet(book, kInputsSheet), inputs, calc, date, formats);
    });
}

}  // namespace sp
