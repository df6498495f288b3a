// SPDX-License-Identifier: GPL-3.0-or-later
// A project's files read back by readers that share nothing with their
// writers: the summary workbook by openpyxl (tests/exchange/read_back.py),
// the project's report by poppler's pdftotext.

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QProcess>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coverage/coverage_text.h"
#include "exchange/summary_xlsx.h"
#include "project/csv_reader.h"
#include "project/project_results.h"
#include "project/project_summary.h"
#include "project/text_encoding.h"
#include "qt/locale_format.h"
#include "qt/project_export.h"
#include "qt/report_document.h"
#include "tests/support/pdf_text.h"
#include "tests/support/project_printers.h"
#include "tests/support/typical_rooms.h"

namespace sp {
namespace {

using testing_support::collapsedBlanks;

// Every writer in these tests is given this one day, so the output does not depend on when the
// tests run. It comes back as "2026-12-15" in the workbook's date cell and as "15.12.2026" on the
// report's first page.
const QDate kDay(2026, 12, 15);

// A building of typical rooms, with a room that ends in a message, one whose
// field is not a number and texts typed as a spreadsheet would not keep them.
Project building(std::size_t typical) {
    Project project{"Корпус 2", testing_support::typicalRooms(20261215, typical)};
    Room loud{"Громкий цех", Inputs{"30", "12", "4", "95", "100", "88", Mounting::Ceiling}};
    // "1=2" cannot be read as a number, so this room ends in a conversion error. Its width has to
    // reach the workbook as the text that was typed.
    Room broken{"Склад", Inputs{"30", "1=2", "4", "70", "100", "88", Mounting::Ceiling}};
    // Each field is a different way to type a number: blanks around it, an exponent, a decimal
    // comma, a leading zero. The name starts with "=", which a spreadsheet could take for a
    // formula.
    Room typed{"=СУММ(A1)", Inputs{" 30,50 ", "1E1", "2,6", "060", "98", "90", Mounting::Wall}};
    // The order of the inserts fixes the places: the loud room ends up at index 2, the broken one
    // at index 5, the typed one last. The second insert needs five rooms to be there already, so
    // typical must be at least 4. The result has typical + 3 rooms.
    project.rooms.insert(project.rooms.begin() + 2, loud);
    project.rooms.insert(project.rooms.begin() + 5, broken);
    project.rooms.push_back(typed);
    return project;
}

// Runs a program to its end and returns what it wrote to standard output. The checks do not stop
// the calling test: after a failure it goes on with whatever output there was, so a later mismatch
// can be a consequence of the first message here.
std::string run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // The limit is in milliseconds, two minutes for one program.
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// Writes the content into the temporary directory and returns the path for the outside readers.
// The file is gone once dir is destroyed, so dir has to outlive each read of it.
std::string saved(const QTemporaryDir& dir, const QString& name, const FileContent& content) {
    const QString path = dir.filePath(name);
    EXPECT_EQ(writeFileAtomically(path, content), std::nullopt);
    return path.toStdString();
}

// Reads a number as the outside reader prints it, with a point whatever the locale. The whole text
// must be used up: "3,5" stops at the comma and fails. The value starts as NaN, so a text that
// cannot be read also fails the comparison it was meant for.
double real(const std::string& text) {
    double value = NAN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "no real: " << text;
    return value;
}

// Gives the column letter of a zero-based index, 0 for A and 2 for C. One letter is enough only up
// to index 25, which is Z.
std::string column(std::size_t index) {
    return std::string(1, static_cast<char>('A' + index));
}

// One cell as the outside reader reports it. A default Cell, with empty texts and not bold, is
// also what a map lookup yields for a cell that is not in the sheet.
struct Cell {
    // The tests compare this with "n" for a number, "s" for a text and "d" for a date.
    std::string type;
    std::string value;
    // The cell's number format, such as "0.00", which decides how many decimals are shown.
    std::string format;
    bool bold = false;
};

// The file goes through the Python reader, which prints one fact a line with tabs between the
// fields. These are sorted into maps, and the cells are then compared with the same results the
// workbook was written from. At the end the number of cells is checked, so that a surplus cell is
// noticed as well.
TEST(ProjectSummary, WorkbookReadsBackAsTheRoomsResults) {
    const NumberFormat format = systemNumberFormat();
    const Project project = building(30);
    const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
    const QTemporaryDir dir;
    // The extension is in capitals on purpose: the format must be recognised whatever the case, or
    // there is nothing to dereference here.
    const std::string path = saved(
        dir, QStringLiteral("s.XLSX"),
        summaryFile(*summaryFormatOf(QStringLiteral("s.XLSX")), project, results, format, kDay));

    // By sheet name, then by cell reference such as "B2".
    std::map<std::string, std::map<std::string, Cell>> sheets;
    std::vector<std::string> sheetFacts;
    std::map<std::string, double> widths;
    const std::string facts =
        run(QStringLiteral(SP_PYTHON),
            {QStringLiteral(SP_READ_BACK), QStringLiteral("xlsx"), QString::fromStdString(path)});
    std::istringstream lines(facts);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream split(line);
        // Splitting this way drops an empty field at the end of a line but keeps empty ones in the
        // middle.
        for (std::string field; std::getline(split, field, '\t');) {
            f.push_back(field);
        }
        if (f[0] == "SHEET") {
            // The third field may be missing because an empty last field is lost in the split. The
            // second sheet is therefore expected as its name and a blank with nothing after it.
            sheetFacts.push_back(f[1] + " " + (f.size() > 2 ? f[2] : ""));
        } else if (f[0] == "COLUMN" && f[1] == kSummarySheet) {
            widths[f[2]] = real(f[3]);
        } else if (f[0] == "CELL") {
            // The fields are indexed up to 6 below, so a line of another length has to end the
            // test here.
            ASSERT_EQ(f.size(), 7u) << line;
            sheets[f[1]][f[2]] = Cell{f[3], f[4], f[5], f[6] == "1"};
        }
    }
    // A vector, so the order of the sheets is checked along with their names.
    EXPECT_EQ(sheetFacts, (std::vector<std::string>{"Сводка A2", "Проект "}));

    auto& summary = sheets[kSummarySheet];
    const std::vector<SummaryRow> rows = summaryRows(project, results, format);
    for (std::size_t c = 0; c < SummaryColumn::kColumns; ++c) {
        const Cell& header = summary[column(c) + "1"];
        EXPECT_EQ(header.value, rows[0][c].text);
        EXPECT_TRUE(header.bold) << header.value;
        // A column the reader did not report gets width 0 from the lookup and fails here too.
        EXPECT_GE(widths[column(c)], 6) << column(c);
    }
    long long total = 0;
    for (std::size_t i = 0; i < project.rooms.size(); ++i) {
        const Room& room = project.rooms[i];
        const RoomResult& r = results[i];
        SCOPED_TRACE(room.name);
        // Row 1 holds the headings and sheet rows count from 1, so the room at index 0 is in row
        // 2.
        const std::string row = std::to_string(i + 2);
        // The lookup adds an empty Cell when the reference is missing, which would change the size
        // compared at the end. Use it only for cells that must exist.
        const auto cell = [&](std::size_t c) { return summary[column(c) + row]; };
        EXPECT_EQ(cell(SummaryColumn::kNumber).type, "n");
        EXPECT_EQ(real(cell(SummaryColumn::kNumber).value), static_cast<double>(i + 1));
        EXPECT_EQ(cell(SummaryColumn::kName).type, "s");
        EXPECT_EQ(cell(SummaryColumn::kName).value, room.name);
        const Inputs& in = room.inputs;
        const std::string typed[] = {in.length, in.width,  in.height,
                                     in.noise,  in.level0, in.level90};
        // The six typed inputs stand side by side from column index 2, which is C, in the order of
        // the array above.
        for (std::size_t k = 0; k < 6; ++k) {
            // A number where the text reads as one, the text where not.
            const std::optional<double> value = parseReal(typed[k], format);
            // "1=2" is the case for "s" here; the typical rooms' numbers are expected as "n".
            EXPECT_EQ(cell(2 + k).type, value ? "n" : "s") << typed[k];
            if (value) {
                EXPECT_EQ(real(cell(2 + k).value), *value) << typed[k];
            } else {
                EXPECT_EQ(cell(2 + k).value, typed[k]);
            }
        }
        if (room.name == "=СУММ(A1)") {
            // Shown as typed: the decimals kept, the exponent as an exponent.
            const std::string formats[] = {"0.00", "0E+00", "0.0", "0", "0", "0"};
            for (std::size_t k = 0; k < 6; ++k) {
                EXPECT_EQ(cell(2 + k).format, formats[k]) << typed[k];
            }
        }
        EXPECT_EQ(cell(SummaryColumn::kMounting).value, mountingText(in.mounting));
        if (r.kind == RunOutcome::Kind::Layout) {
            EXPECT_EQ(cell(SummaryColumn::kCount).type, "n");
            EXPECT_EQ(real(cell(SummaryColumn::kCount).value), r.count);
            EXPECT_EQ(cell(SummaryColumn::kCount).format, "0");
            // The margin is dereferenced just below, so a layout without one must end the test.
            ASSERT_TRUE(r.margin.has_value());
            EXPECT_EQ(cell(SummaryColumn::kMargin).type, "n");
            // The sheet holds the margin as shownMargin gives it, so the raw margin is not what to
            // compare with.
            EXPECT_EQ(real(cell(SummaryColumn::kMargin).value), shownMargin(*r.margin));
            EXPECT_EQ(cell(SummaryColumn::kMargin).format, "0.0##");
            EXPECT_EQ(cell(SummaryColumn::kOutcome).value, r.status);
            total += r.count;
        } else {
            // Looked up with count and not through cell(), because the absent cell must stay
            // absent for the size check below.
            EXPECT_EQ(summary.count(column(SummaryColumn::kCount) + row), 0u);
            EXPECT_EQ(summary.count(column(SummaryColumn::kMargin) + row), 0u);
            // A conversion error carries its text in error, the other outcomes in status.
            EXPECT_EQ(cell(SummaryColumn::kOutcome).value,
                      r.kind == RunOutcome::Kind::ConversionError ? r.error : r.status);
        }
        EXPECT_FALSE(cell(SummaryColumn::kName).bold);
    }
    // One row after the last room: with 33 rooms in rows 2 to 34 the totals are in row 35.
    const std::string last = std::to_string(project.rooms.size() + 2);
    EXPECT_EQ(summary[column(SummaryColumn::kName) + last].value, "Итого");
    EXPECT_TRUE(summary[column(SummaryColumn::kName) + last].bold);
    EXPECT_EQ(real(summary[column(SummaryColumn::kCount) + last].value),
              static_cast<double>(total));
    const ProjectTotals totals = projectTotals(results);
    // The loud and the broken room were added to have no layout; fewer than two would mean they no
    // longer test that.
    ASSERT_GE(totals.withMessage, 2);
    EXPECT_EQ(summary[column(SummaryColumn::kOutcome) + last].value,
              "Помещений: 33, из них без расстановки: " + std::to_string(totals.withMessage));
    // Nothing else: a room without a layout has no count and no margin, a
    // room whose sides are not numbers no area, the total row only its name,
    // count, outcome and area.
    const auto withoutArea =
        std::count_if(project.rooms.begin(), project.rooms.end(), [&](const Room& room) {
            const auto length = parseReal(room.inputs.length, format);
            const auto width = parseReal(room.inputs.width, format);
            // Written as a negated comparison so that a side that is NaN would count as having no
            // area too.
            return !length || !width || !(*length > 0) || !(*width > 0);
        });
    // Headings and rooms have kColumns + 1 cells each, the area being the extra one. With two
    // rooms without a layout and one without an area, 2 * 2 + 1 = 5 cells are missing, and the
    // total row adds 4.
    EXPECT_EQ(summary.size(), (SummaryColumn::kColumns + 1) * (project.rooms.size() + 1) -
                                  2 * totals.withMessage - withoutArea + 4);

    auto& about = sheets[kProjectSheet];
    EXPECT_EQ(about["A1"].value, "Проект");
    EXPECT_EQ(about["B1"].value, "Корпус 2");
    // The day must be a real date cell and not a text that looks like one.
    EXPECT_EQ(about["B2"].type, "d");
    EXPECT_EQ(about["B2"].value, "2026-12-15");
}

// A margin below zero is red in the workbook, with a comment that says the
// requirement is not met; a margin met is neither.
TEST(ProjectSummary, WorkbookMarksAShortfall) {
    const NumberFormat format = systemNumberFormat();
    const Project project{
        "Склад",
        {Room{"Коридор", Inputs{"48", "2,4", "3", "55", "98", "90", Mounting::Wall}},
         Room{"Зал", Inputs{"30", "12", "4", "70", "100", "88", Mounting::Ceiling}}}};
    const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
    // The test needs one room on each side of zero. If the calculation changed so that both fell
    // on the same side, these two lines would say so before the workbook is looked at.
    ASSERT_TRUE(results[0].margin && *results[0].margin < 0);
    ASSERT_TRUE(results[1].margin && *results[1].margin >= 0);
    const QTemporaryDir dir;
    const std::string path =
        saved(dir, QStringLiteral("s.xlsx"),
              summaryFile(SummaryFormat::Xlsx, project, results, format, kDay));
    const std::string facts =
        run(QStringLiteral(SP_PYTHON),
            {QStringLiteral(SP_READ_BACK), QStringLiteral("xlsx"), QString::fromStdString(path)});
    std::vector<std::string> notes;
    std::istringstream lines(facts);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("NOTE\t")) {
            notes.push_back(line);
        }
    }
    const std::string margin = column(SummaryColumn::kMargin);
    // Exactly one note for two rooms: this is what shows that the margin that is met has none.
    ASSERT_EQ(notes.size(), 1u) << facts;
    // Row 2 is the first room, the corridor. FFFF0000 is opaque red, alpha first. Only the start
    // is compared, so the size of the shortfall is left open.
    EXPECT_TRUE(notes[0].starts_with("NOTE\t" + std::string(kSummarySheet) + "\t" + margin +
                                     "2\tFFFF0000\tТребование не выполнено: уровень сигнала "
                                     "ниже требуемого на "))
        << notes[0];
    EXPECT_NE(notes[0].find("Экономный вариант даёт расстановку, покрытие которой доказано."),
              std::string::npos);
}

// Reads the bytes back record by record with the project's own CSV reader: headings, one record a
// room, totals, then the end.
TEST(ProjectSummary, CsvReadsBackAsTheRoomsResults) {
    const NumberFormat format = systemNumberFormat();
    const Project project = building(12);
    const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
    // Only the part after the last dot decides the format, and its case does not matter.
    const FileContent content =
        summaryFile(*summaryFormatOf(QStringLiteral("a.b.Csv")), project, results, format, kDay);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(content));
    const std::string bytes = std::get<QByteArray>(content).toStdString();
    ASSERT_TRUE(bytes.starts_with(kUtf8Bom));
    // In a Russian or German locale the list separator is ";", else ",".
    const char separator = format.decimalSeparator == "," ? ';' : ',';
    // The byte order mark is skipped, or it would stick to the first heading. The reader works on
    // a view, so bytes must stay alive and unchanged while records are read.
    CsvReader reader(std::string_view(bytes).substr(kUtf8Bom.size()), separator);
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fields[SummaryColumn::kCount], "Количество оповещателей");
    for (std::size_t i = 0; i < project.rooms.size(); ++i) {
        const RoomResult& r = results[i];
        SCOPED_TRACE(project.rooms[i].name);
        ASSERT_TRUE(reader.next(record));
        // Checked before the fields are indexed.
        ASSERT_EQ(record.fields.size(), SummaryColumn::kColumns + 1);  // the area last
        // A name that a spreadsheet would take for a formula is kept as text.
        const std::string& name = project.rooms[i].name;
        EXPECT_EQ(record.fields[SummaryColumn::kName], name.starts_with('=') ? "'" + name : name);
        // Unlike the workbook's numbers, the field is the text as typed: " 30,50 " keeps its
        // blanks.
        EXPECT_EQ(record.fields[2], project.rooms[i].inputs.length);
        const bool laidOut = r.kind == RunOutcome::Kind::Layout;
        EXPECT_EQ(record.fields[SummaryColumn::kCount], laidOut ? std::to_string(r.count) : "");
        // The margin is written in the locale's own format and read back with it. For a room
        // without a layout the field must not read as a number at all.
        EXPECT_EQ(parseReal(record.fields[SummaryColumn::kMargin], format),
                  laidOut ? std::optional(shownMargin(*r.margin)) : std::nullopt);
        EXPECT_EQ(record.fields[SummaryColumn::kOutcome],
                  r.kind == RunOutcome::Kind::ConversionError ? r.error : r.status);
    }
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fields[SummaryColumn::kName], "Итого");
    // Nothing may follow the totals.
    EXPECT_FALSE(reader.next(record));
    EXPECT_EQ(summaryFormatOf(QStringLiteral("summary.ods")), std::nullopt);
}

// pdftotext ends each page with a form feed, so "A\fB\f" gives the two pages A and B. Text after
// the last form feed is dropped, and a text without one gives no pages.
std::vector<std::string> pagesOf(const std::string& text) {
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        pages.push_back(text.substr(start, end - start));
    }
    return pages;
}

// Runs each room again, as the report does, for its table.
std::vector<std::vector<std::string>> tableOf(const Inputs& inputs, const NumberFormat& format) {
    // Only the table is wanted here, so the drawing goes to a canvas that needs no picture.
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(format, canvas);
    std::vector<std::vector<std::string>> rows;
    // A room without a layout gives no rows, which agrees with the count of 0 expected of its
    // result.
    if (calc.Raschet(inputs).kind == RunOutcome::Kind::Layout) {
        // Starts at 1 to leave out row 0. The cells are addressed column first, then row.
        for (int row = 1; row < calc.table().rowCount(); ++row) {
            rows.push_back(
                {calc.table().cell(0, row), calc.table().cell(1, row), calc.table().cell(2, row)});
        }
    }
    return rows;
}

// Walks the report page by page with one cursor: the summary first, then for each room its
// heading, outcome and table rows. Since the cursor only moves forward, rooms out of order fail at
// their heading.
TEST(ProjectReport, SummaryThenEveryRoomInOrder) {
    const NumberFormat format = systemNumberFormat();
    const Project project = building(17);
    ASSERT_EQ(project.rooms.size(), 20u);
    const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
    const QTemporaryDir dir;
    const std::string path =
        saved(dir, QStringLiteral("r.pdf"), projectReportPdf(project, results, format, kDay));
    // The layout option keeps the cells of a table row on one line, and "-" sends the text to
    // standard output.
    const std::vector<std::string> pages = pagesOf(
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QString::fromStdString(path), QStringLiteral("-")}));
    ASSERT_GT(pages.size(), project.rooms.size());

    // Every page is numbered out of all of them.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].find("Страница " + std::to_string(p + 1) + " из " +
                                std::to_string(pages.size())),
                  std::string::npos)
            << "page " << p + 1;
    }
    // With the blanks collapsed, line breaks and column gaps no longer matter, and the expected
    // text can be written as one line.
    const std::string first = collapsedBlanks(pages[0]);
    EXPECT_TRUE(first.starts_with("Корпус 2 Сводка расчёта по помещениям Дата расчёта: 15.12.2026"))
        << first;
    const ProjectTotals totals = projectTotals(results);
    // 17 typical rooms and 3 added ones make 20. Exactly two are without a layout, so each typical
    // room has to have one.
    EXPECT_NE(first.find(" Итого " + std::to_string(totals.sounders) +
                         " Помещений: 20, из них без расстановки: 2"),
              std::string::npos)
        << first;

    // Page 0 is the summary, so the first room must begin on page 1.
    std::size_t page = 1;
    for (std::size_t i = 0; i < project.rooms.size(); ++i) {
        const Room& room = project.rooms[i];
        const RoomResult& r = results[i];
        SCOPED_TRACE(room.name);
        const std::string heading = std::to_string(i + 1) + ". " + room.name;
        ASSERT_LT(page, pages.size());
        ASSERT_TRUE(collapsedBlanks(pages[page]).starts_with(heading + " Расчёт количества"))
            << pages[page];
        // The room's pages: up to the next room's heading.
        std::string section = pages[page++];
        // A room may run over several pages. Its section ends at a page that begins with the next
        // number: for the room at index 0, whose heading is "1. ", that is "2. ". The last room
        // takes what remains.
        while (page < pages.size() &&
               !collapsedBlanks(pages[page]).starts_with(std::to_string(i + 2) + ". ")) {
            section += " " + pages[page++];
        }
        // A blank at each end lets the searches below ask for blanks on both sides, so that " 1 "
        // is not found inside "11".
        section = " " + collapsedBlanks(section) + " ";
        const std::string outcome =
            r.kind == RunOutcome::Kind::ConversionError ? "Ошибка: " + r.error : r.status;
        EXPECT_NE(section.find(" Результат " + outcome + " "), std::string::npos) << section;
        const auto rows = tableOf(room.inputs, format);
        EXPECT_EQ(static_cast<int>(rows.size()), r.count);
        for (const auto& row : rows) {
            // The three cells must follow one another directly, which ties them to one table row
            // and not to numbers elsewhere in the section.
            EXPECT_NE(section.find(" " + row[0] + " " + row[1] + " " + row[2] + " "),
                      std::string::npos)
                << "row " << row[0];
        }
    }
    // A page left over here would be one that starts with a number past the last room's.
    EXPECT_EQ(page, pages.size());
}

// The report is painted in parts on every core and joined: page for page
// the text of a report painted whole on one device.
TEST(ProjectReport, PaintedInPartsReadsAsPaintedWhole) {
    const NumberFormat format = systemNumberFormat();
    const Project project = building(60);
    const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
    const QTemporaryDir dir;
    const QString parts = QString::fromStdString(
        saved(dir, QStringLiteral("parts.pdf"), projectReportPdf(project, results, format, kDay)));
    const QString whole = QString::fromStdString(
        saved(dir, QStringLiteral("whole.pdf"),
              a4Pdf(QStringLiteral("Расчёт оповещателей: Корпус 2"), [&](QPagedPaintDevice& pdf) {
                  paintProjectReport(pdf, project, results, format, kDay);
              })));
    // The title is in the document's properties and not in the page text, so it is read with
    // pdfinfo.
    const std::string info = run(QStringLiteral("pdfinfo"), {parts});
    EXPECT_NE(info.find("Расчёт оповещателей: Корпус 2"), std::string::npos) << info;
    const auto text = [](const QString& path) {
        return run(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), path, QStringLiteral("-")});
    };
    const std::string fromParts = text(parts);
    // Makes sure that the comparison below is not one of two empty or cut-off texts: 63 rooms and
    // a summary give more than 60 pages.
    EXPECT_GT(pagesOf(fromParts).size(), 60u);
    // The form feeds are part of both texts, so the page breaks have to agree as well.
    EXPECT_EQ(fromParts, text(whole));
}

// A room's message in the summary wraps whole onto more lines; it is not cut
// short in a word.
TEST(ProjectReport, SummaryWrapsALongMessageWhole) {
    const NumberFormat format = systemNumberFormat();
    const Project project{
        "Цех", {Room{"Щитовая", Inputs{"12", "6", "2,6", "70", "98", "60", Mounting::Wall}}}};
    const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
    ASSERT_EQ(results[0].kind, RunOutcome::Kind::Message);
    // The size is in bytes, and a Cyrillic letter takes two in UTF-8. The message has to be long,
    // or it would fit on one line and test no wrapping.
    ASSERT_GT(results[0].status.size(), 100u) << results[0].status;
    const QTemporaryDir dir;
    const std::string path =
        saved(dir, QStringLiteral("m.pdf"), projectReportPdf(project, results, format, kDay));
    // Only page 1 is read. The room's own page shows the message too and would hide one cut short
    // in the summary.
    const std::string summary = collapsedBlanks(
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QString::fromStdString(path), QStringLiteral("-")}));
    EXPECT_EQ(summary.find("…"), std::string::npos) << summary;
    std::istringstream words(results[0].status);
    // Looked for word by word, because text of other cells may come between the wrapped lines. A
    // word broken across two lines would not be found.
    for (std::string word; words >> word;) {
        EXPECT_NE(summary.find(word), std::string::npos) << word << " in " << summary;
    }
}

// With no rooms and no results there is still one page, with zeros in its totals, and no room page
// after it.
TEST(ProjectReport, AnEmptyProjectIsItsSummaryPage) {
    const NumberFormat format = systemNumberFormat();
    const QByteArray pdf = projectReportPdf(Project{"Пустой", {}}, {}, format, kDay);
    const QTemporaryDir dir;
    const std::string path = saved(dir, QStringLiteral("e.pdf"), pdf);
    const std::vector<std::string> pages = pagesOf(
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QString::fromStdString(path), QStringLiteral("-")}));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(collapsedBlanks(pages[0]).find("Итого 0 Помещений: 0, из них без расстановки: 0"),
              std::string::npos)
        << pages[0];
}

}  // namespace
}  // namespace sp
