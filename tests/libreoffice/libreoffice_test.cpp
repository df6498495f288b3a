// SPDX-License-Identifier: GPL-3.0-or-later
// The files as users open them: in LibreOffice Calc and Draw, headless, each
// test in a fresh profile of its own (the import dialog's defaults are a
// fresh profile's), converting all of its files in one start.
//
// Calc saves what it read as a workbook, which openpyxl reads back
// (tests/exchange/read_back.py): a workbook keeps Calc's own verdict, a
// number or a text, and the number's value to the last digit, where a CSV
// export would write both as text by options of its own. Printed to PDF,
// Calc's and Draw's pages are read by pdftotext.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;

// A folder of the running test for its files, LibreOffice's profile and
// what LibreOffice writes; removed at the end.
class Scratch {
public:
    Scratch() {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path_ =
            fs::temp_directory_path() / ("sp-libreoffice-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(path_);
        fs::create_directories(path_ / "out");
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string out(const std::string& name) const { return (path_ / "out" / name).string(); }
    std::string profile() const { return "file://" + (path_ / "profile").string(); }

private:
    fs::path path_;
};

struct Result {
    std::string out;
    int code = -1;
};

Result commandResult(const std::string& command) {
    Result r;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 65536> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) {
        r.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe.release());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The desktop's locale for a program the test starts.
std::string inLocale(const std::string& locale) {
    return "env -u LANGUAGE LC_ALL=" + locale + " LANG=" + locale + " ";
}

// sounderplan-cli under the locale; stderr goes to a file beside the files.
Result cli(const Scratch& scratch, const std::string& args, const std::string& locale) {
    return commandResult(inLocale(locale) + SP_CLI_PATH + " " + args + " 2>>'" +
                         scratch.file("cli.err") + "' </dev/null");
}

// One start of LibreOffice converting every file to the target's type (its
// extension, then a filter's options if any) in out/, with the import
// filter's options if any; a file it cannot load leaves nothing there.
void convert(const Scratch& scratch, const std::vector<std::string>& files,
             const std::string& target, const std::string& locale,
             const std::string& infilter = "") {
    std::string command = inLocale(locale) + "timeout 300 " + SP_SOFFICE +
                          " -env:UserInstallation=" + scratch.profile() + " --headless --norestore";
    if (!infilter.empty()) {
        command += " '--infilter=" + infilter + "'";
    }
    command += " --convert-to '" + target + "' --outdir '" + scratch.out("") + "'";
    for (const std::string& f : files) {
        command += " '" + f + "'";
    }
    const Result r = commandResult(command + " 2>&1");
    ASSERT_EQ(r.code, 0) << command << "\n" << r.out;
    const std::string extension = target.substr(0, target.find(':'));
    for (const std::string& f : files) {
        const std::string made = scratch.out(fs::path(f).stem().string() + "." + extension);
        EXPECT_TRUE(fs::exists(made)) << "LibreOffice made nothing of " << f << ":\n" << r.out;
    }
}

// A number as the tool prints it, in the locale's decimals.
double numberOf(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    double value = NAN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "no number: " << text;
    return value;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

// A cell as openpyxl finds it: "n" with the value in Python's shortest form,
// or "s" with the text; its number format.
struct Cell {
    std::string type;
    std::string value;
    std::string format;
};
using Sheet = std::map<std::string, Cell>;

// The workbooks' sheets, by file and sheet name.
std::map<std::string, std::map<std::string, Sheet>> workbooks(
    const std::vector<std::string>& paths) {
    std::string command = std::string(SP_PYTHON) + " " + SP_READ_BACK + " xlsx";
    for (const std::string& path : paths) {
        command += " '" + path + "'";
    }
    const Result r = commandResult(command);
    EXPECT_EQ(r.code, 0) << command;
    std::map<std::string, std::map<std::string, Sheet>> books;
    std::map<std::string, Sheet>* book = nullptr;
    for (const std::string& line : split(r.out, '\n')) {
        const Fields f = split(line, '\t');
        if (f.size() == 2 && f[0] == "FILE") {
            book = &books[f[1]];
        } else if (book != nullptr && f.size() >= 6 && f[0] == "CELL") {
            (*book)[f[1]][f[2]] = Cell{f[3], f[4], f[5]};
        }
    }
    return books;
}

// Calc's cell holds this number.
void expectNumber(const Sheet& sheet, const std::string& ref, double value) {
    const auto at = sheet.find(ref);
    ASSERT_NE(at, sheet.end()) << ref << " is empty";
    EXPECT_EQ(at->second.type, "n") << ref << " holds the text «" << at->second.value << "»";
    EXPECT_EQ(at->second.type == "n" ? numberOf(at->second.value) : NAN, value) << ref;
}

void expectText(const Sheet& sheet, const std::string& ref, const std::string& text) {
    const auto at = sheet.find(ref);
    ASSERT_NE(at, sheet.end()) << ref << " is empty";
    EXPECT_EQ(at->second.type, "s") << ref;
    EXPECT_EQ(at->second.value, text) << ref;
}

std::string ref(char column, std::size_t row) {
    return std::string(1, column) + std::to_string(row);
}

// --- what the tool writes and prints ------------------------------------------

// One room's run: the status line and the rows N, X, Y as printed.
struct Printed {
    std::string status;
    std::vector<std::array<std::string, 3>> rows;
};

Printed printedRun(const std::string& out) {
    Printed p;
    const std::vector<std::string> lines = split(out, '\n');
    EXPECT_FALSE(lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) {
            p.status = lines[i];
            continue;
        }
        const Fields f = split(lines[i], '\t');
        if (f.size() >= 3) {
            p.rows.push_back({f[0], f[1], f[2]});
        }
    }
    return p;
}

// A room as typed: its six fields and its mounting.
struct TypedRoom {
    std::array<std::string, 6> fields;
    std::string mounting;

    std::string options() const {
        const char* names[] = {"length", "width", "height", "noise", "level0", "level90"};
        std::string args = "--mounting " + mounting;
        for (std::size_t k = 0; k < 6; ++k) {
            args += std::string(" --") + names[k] + " " + fields[k];
        }
        return args;
    }
};

// Two rooms with layouts, their decimals typed with the locale's separator.
std::vector<TypedRoom> tableRooms(const std::string& decimal) {
    return {{{"30", "12", "4", "70", "100", "88"}, "ceiling"},
            {{"30" + decimal + "5", "23" + decimal + "5", "2" + decimal + "6", "60", "98", "90"},
             "wall"}};
}

struct ProjectRoom {
    std::string name;
    std::array<std::string, 6> fields;
    std::string mounting;
    std::string mountingShown;
};

// A building of a few rooms: a name with the list separator, decimals typed
// with the locale's separator (and a trailing zero), a room that ends in a
// message and one whose field is no number.
std::vector<ProjectRoom> building(const std::string& decimal) {
    return {
        {"Кабинет 101", {"30", "12", "4", "70", "100", "88"}, "ceiling", "Потолочное"},
        {"Коридор; 2 этаж",
         {"40" + decimal + "50", "3", "2" + decimal + "6", "60", "98", "90"},
         "wall",
         "Настенное"},
        {"Цех", {"30", "12", "4", "95", "100", "88"}, "ceiling", "Потолочное"},
        {"Склад", {"30", "1=2", "4", "70", "100", "88"}, "ceiling", "Потолочное"},
    };
}

std::string writeProject(const Scratch& scratch, const std::vector<ProjectRoom>& rooms) {
    const char* keys[] = {"length", "width", "height", "noise", "level0", "level90"};
    std::string json = R"({"format": "sounderplan-project", "version": 1, "name": "Корпус", )"
                       R"("rooms": [)";
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        json += (r > 0 ? ", " : "") + std::string(R"({"name": ")") + rooms[r].name + "\"";
        for (std::size_t k = 0; k < 6; ++k) {
            json += std::string(", \"") + keys[k] + "\": \"" + rooms[r].fields[k] + "\"";
        }
        json += R"(, "mounting": ")" + rooms[r].mounting + "\"}";
    }
    const std::string path = scratch.file("building.sounderplan");
    std::ofstream(path) << json << "]}\n";
    return path;
}

// A room's results as --project --check prints them: the count, the status
// or the error, the margin.
struct PrintedRoom {
    std::string count;
    std::string outcome;
    std::string margin;
};

struct PrintedProject {
    std::vector<PrintedRoom> rooms;
    std::string total;
};

PrintedProject printedProject(const std::string& out) {
    PrintedProject p;
    for (const std::string& line : split(out, '\n')) {
        const Fields f = split(line, '\t');
        if (f.size() == 2 && f[0] == "Итого") {
            p.total = f[1];
        } else if (f.size() >= 3) {
            // A margin below zero is followed by its mark; the number is
            // before it.
            std::string margin = f.size() > 3 ? f[3] : "";
            margin = margin.substr(0, margin.find(' '));
            p.rooms.push_back({f[1], f[2], margin});
        }
    }
    return p;
}

const std::vector<std::string> kSummaryHeader = {
    "№",
    "Помещение",
    "Длина, м",
    "Ширина, м",
    "Высота подвеса, м",
    "Уровень шума, дБ",
    "Звуковое давление 0°, дБ",
    "Звуковое давление 90°, дБ",
    "Размещение",
    "Количество оповещателей",
    "Запас, дБ",
    "Результат расчёта",
    "Площадь, м²",
};

// A room's floor area, m²: its length times its width, where both are
// numbers.
std::optional<double> areaOf(const ProjectRoom& room) {
    for (const std::string& side : {room.fields[0], room.fields[1]}) {
        if (side.find_first_not_of("0123456789,.") != std::string::npos) {
            return std::nullopt;
        }
    }
    return numberOf(room.fields[0]) * numberOf(room.fields[1]);
}

// The area as a spreadsheet in a Russian locale prints it: to 0,01.
std::string printedArea(double area) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", area);
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

// A summary sheet as Calc read it: numbers where the tool's values are
// numbers, and texts where they are texts.
void checkSummary(const Sheet& sheet, const std::vector<ProjectRoom>& rooms,
                  const PrintedProject& project) {
    ASSERT_EQ(project.rooms.size(), rooms.size());
    for (std::size_t c = 0; c < kSummaryHeader.size(); ++c) {
        expectText(sheet, ref(static_cast<char>('A' + c), 1), kSummaryHeader[c]);
    }
    std::size_t withMessage = 0;
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        SCOPED_TRACE(rooms[r].name);
        const std::size_t row = r + 2;
        expectNumber(sheet, ref('A', row), static_cast<double>(r + 1));
        expectText(sheet, ref('B', row), rooms[r].name);
        for (std::size_t k = 0; k < 6; ++k) {
            const std::string& typed = rooms[r].fields[k];
            if (typed == "1=2") {
                expectText(sheet, ref(static_cast<char>('C' + k), row), typed);
            } else {
                expectNumber(sheet, ref(static_cast<char>('C' + k), row), numberOf(typed));
            }
        }
        expectText(sheet, ref('I', row), rooms[r].mountingShown);
        const PrintedRoom& p = project.rooms[r];
        if (p.count == "0") {
            ++withMessage;
            EXPECT_EQ(sheet.count(ref('J', row)), 0u);
            EXPECT_EQ(sheet.count(ref('K', row)), 0u);
        } else {
            expectNumber(sheet, ref('J', row), numberOf(p.count));
            expectNumber(sheet, ref('K', row), numberOf(p.margin));
        }
        expectText(sheet, ref('L', row), p.outcome);
        if (const std::optional<double> area = areaOf(rooms[r])) {
            expectNumber(sheet, ref('M', row), *area);
        } else {
            EXPECT_EQ(sheet.count(ref('M', row)), 0u);
        }
    }
    const std::size_t totalRow = rooms.size() + 2;
    expectText(sheet, ref('B', totalRow), "Итого");
    expectNumber(sheet, ref('J', totalRow), numberOf(project.total));
    expectText(sheet, ref('L', totalRow),
               "Помещений: " + std::to_string(rooms.size()) +
                   ", из них без расстановки: " + std::to_string(withMessage));
    double totalArea = 0;
    for (const ProjectRoom& room : rooms) {
        totalArea += areaOf(room).value_or(0);
    }
    expectNumber(sheet, ref('M', totalRow), totalArea);
    // Nothing split into further cells.
    for (const auto& [at, cell] : sheet) {
        EXPECT_LE(at[0], 'M') << at << " holds «" << cell.value << "»";
        EXPECT_LE(std::stoul(at.substr(1)), totalRow) << at << " holds «" << cell.value << "»";
    }
}

// A table as Calc read it: the header, and each row's number and position
// as the tool printed them, in three cells.
void checkTable(const Sheet& sheet, const Printed& run) {
    ASSERT_FALSE(run.rows.empty());
    expectText(sheet, "A1", "№");
    expectText(sheet, "B1", "X, м");
    expectText(sheet, "C1", "Y, м");
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            expectNumber(sheet, ref(static_cast<char>('A' + c), i + 2), numberOf(run.rows[i][c]));
        }
    }
    for (const auto& [at, cell] : sheet) {
        EXPECT_LE(at[0], 'C') << at << " holds «" << cell.value << "»";
    }
    EXPECT_EQ(sheet.size(), 3 * (run.rows.size() + 1));
}

// --- Calc reads the CSV files ------------------------------------------------

struct Desktop {
    const char* name;
    const char* locale;
    const char* decimal;
};

class LibreOfficeCsv : public testing::TestWithParam<Desktop> {};

// Tab, comma and semicolon ticked, quotes as text delimiters, UTF-8, from
// the first line: the import dialog's defaults on a fresh profile.
constexpr const char* kCalcCsvDefaults = "CSV:9/44/59,34,76,1";

TEST_P(LibreOfficeCsv, CalcsDefaultImportReadsTheNumbersTheToolPrints) {
    const Desktop& desktop = GetParam();
    const Scratch scratch;
    std::vector<std::string> tables;
    std::vector<Printed> runs;
    for (const TypedRoom& room : tableRooms(desktop.decimal)) {
        tables.push_back(scratch.file("table" + std::to_string(tables.size()) + ".csv"));
        const Result r =
            cli(scratch, room.options() + " --table '" + tables.back() + "'", desktop.locale);
        ASSERT_EQ(r.code, 0) << room.options();
        runs.push_back(printedRun(r.out));
    }
    const std::vector<ProjectRoom> rooms = building(desktop.decimal);
    const std::string summary = scratch.file("summary.csv");
    const Result project =
        cli(scratch,
            "--project '" + writeProject(scratch, rooms) + "' --check --summary '" + summary + "'",
            desktop.locale);
    ASSERT_EQ(project.code, 2) << "the room whose field is no number";

    std::vector<std::string> all = tables;
    all.push_back(summary);
    convert(scratch, all, "xlsx", desktop.locale, kCalcCsvDefaults);
    std::vector<std::string> read;
    for (const std::string& file : all) {
        read.push_back(scratch.out(fs::path(file).stem().string() + ".xlsx"));
    }
    auto books = workbooks(read);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(tables[i]);
        checkTable(books[read[i]]["table" + std::to_string(i)], runs[i]);
    }
    checkSummary(books[read.back()]["summary"], rooms, printedProject(project.out));
}

INSTANTIATE_TEST_SUITE_P(Desktops, LibreOfficeCsv,
                         testing::Values(Desktop{"russian", "ru_RU.UTF-8", ","},
                                         Desktop{"english", "en_US.UTF-8", "."}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Calc reads the workbooks ------------------------------------------------

// The tool's workbooks for a Russian desktop: the table of two rooms and the
// building's summary; what it printed for each.
struct Workbooks {
    std::vector<TypedRoom> tableRooms;
    std::vector<std::string> tables;
    std::vector<Printed> runs;
    std::string summary;
    std::vector<ProjectRoom> rooms;
    PrintedProject project;
};

constexpr const char* kRussian = "ru_RU.UTF-8";

Workbooks writeWorkbooks(const Scratch& scratch) {
    Workbooks w;
    w.tableRooms = tableRooms(",");
    for (const TypedRoom& room : w.tableRooms) {
        w.tables.push_back(scratch.file("table" + std::to_string(w.tables.size()) + ".xlsx"));
        const Result r =
            cli(scratch, room.options() + " --table '" + w.tables.back() + "'", kRussian);
        EXPECT_EQ(r.code, 0) << room.options();
        w.runs.push_back(printedRun(r.out));
    }
    w.rooms = building(",");
    w.summary = scratch.file("summary.xlsx");
    const Result project = cli(
        scratch,
        "--project '" + writeProject(scratch, w.rooms) + "' --check --summary '" + w.summary + "'",
        kRussian);
    EXPECT_EQ(project.code, 2);
    w.project = printedProject(project.out);
    return w;
}

TEST(LibreOfficeCalc, WorkbooksHoldNumbersWhereTheValuesAreNumbers) {
    const Scratch scratch;
    const Workbooks w = writeWorkbooks(scratch);
    std::vector<std::string> all = w.tables;
    all.push_back(w.summary);
    // Calc saves what it read: a text that it read stays a text.
    convert(scratch, all, "xlsx", kRussian);
    std::vector<std::string> read;
    for (const std::string& file : all) {
        read.push_back(scratch.out(fs::path(file).filename().string()));
    }
    auto books = workbooks(read);
    for (std::size_t i = 0; i < w.tables.size(); ++i) {
        SCOPED_TRACE(w.tables[i]);
        const Sheet& sounders = books[read[i]]["Оповещатели"];
        for (std::size_t r = 0; r < w.runs[i].rows.size(); ++r) {
            for (std::size_t c = 0; c < 3; ++c) {
                expectNumber(sounders, ref(static_cast<char>('A' + c), r + 2),
                             numberOf(w.runs[i].rows[r][c]));
            }
        }
        const Sheet& inputs = books[read[i]]["Исходные данные"];
        for (std::size_t k = 0; k < 6; ++k) {
            expectNumber(inputs, ref('B', k + 2), numberOf(w.tableRooms[i].fields[k]));
        }
        expectText(inputs, "B8", w.tableRooms[i].mounting == "wall" ? "Настенное" : "Потолочное");
        expectText(inputs, "B9", w.runs[i].status);
    }
    checkSummary(books[read.back()]["Сводка"], w.rooms, w.project);
}

// The words of a text, split at blanks.
std::multiset<std::string> words(const std::string& text) {
    std::multiset<std::string> found;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        found.insert(word);
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < lines.size(); ++i) {
        text += lines[i] + "\n";
    }
    return text;
}

// The first line from `from` on that matches.
std::size_t lineOf(const std::vector<std::string>& lines, const std::string& pattern,
                   std::size_t from = 0) {
    const std::regex re(pattern);
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (std::regex_search(lines[i], re)) {
            return i;
        }
    }
    ADD_FAILURE() << "no line matches «" << pattern << "» in\n" << joined(lines, 0, lines.size());
    return lines.size();
}

// Printed by Calc, each row of a workbook shows every line of its cells
// within its own height, above the next row: a row one line high would let
// a wrapped header or status line run into the row below. Numbers typed by
// the user show as they were typed.
TEST(LibreOfficeCalc, PrintedWorkbooksShowEveryLineOfEveryCellInItsRow) {
    const Scratch scratch;
    const Workbooks w = writeWorkbooks(scratch);
    std::vector<std::string> all = w.tables;
    all.push_back(w.summary);
    convert(scratch, all, "pdf", kRussian);

    // The summary: one landscape page, each row's words between its first
    // line and the next row's.
    const Result summary = commandResult(std::string(SP_PDFTOTEXT) + " -layout '" +
                                         scratch.out("summary.pdf") + "' -");
    ASSERT_EQ(summary.code, 0);
    const std::vector<std::string> pages = split(summary.out, '\f');
    ASSERT_GE(pages.size(), 1u);
    const std::vector<std::string> lines = split(pages[0], '\n');
    std::vector<std::size_t> starts;  // the first line of each row below the header
    for (std::size_t r = 0; r < w.rooms.size(); ++r) {
        starts.push_back(lineOf(lines, "^ *" + std::to_string(r + 1) + " +" + w.rooms[r].name,
                                starts.empty() ? 0 : starts.back() + 1));
    }
    starts.push_back(lineOf(lines, "^ *Итого ", starts.back() + 1));
    std::multiset<std::string> header;
    for (const std::string& title : kSummaryHeader) {
        header.merge(words(title));
    }
    EXPECT_EQ(words(joined(lines, 0, starts[0])), header) << "the header row as printed:\n"
                                                          << joined(lines, 0, starts[0] + 1);
    for (std::size_t r = 0; r < w.rooms.size(); ++r) {
        const ProjectRoom& room = w.rooms[r];
        const PrintedRoom& p = w.project.rooms[r];
        std::string cells =
            std::to_string(r + 1) + " " + room.name + " " + room.mountingShown + " " + p.outcome;
        for (const std::string& field : room.fields) {
            cells += " " + field;  // as typed
        }
        if (p.count != "0") {
            cells += " " + p.count + " " + p.margin;
        }
        if (const std::optional<double> area = areaOf(room)) {
            cells += " " + printedArea(*area);
        }
        EXPECT_EQ(words(joined(lines, starts[r], starts[r + 1])), words(cells))
            << "row " << r + 2 << " as printed:\n"
            << joined(lines, starts[r], starts[r + 1] + 1);
    }
    double totalArea = 0;
    for (const ProjectRoom& room : w.rooms) {
        totalArea += areaOf(room).value_or(0);
    }
    EXPECT_EQ(words(joined(lines, starts.back(), lines.size())),
              words("Итого " + w.project.total + " Помещений: 4, из них без расстановки: 2 " +
                    printedArea(totalArea)))
        << joined(lines, starts.back(), lines.size());

    // The inputs of each table: the typed numbers as typed, and the status
    // line between the mounting's row and the date's.
    const char* labels[] = {"Длина помещения, м",
                            "Ширина помещения, м",
                            "Высота подвеса оповещателя, м",
                            "Уровень шума в помещении, дБ",
                            "Звуковое давление, дБ \\(1м, 0°\\)",
                            "Звуковое давление, дБ \\(1м, 90°\\)"};
    for (std::size_t i = 0; i < w.tables.size(); ++i) {
        SCOPED_TRACE(w.tables[i]);
        const Result table =
            commandResult(std::string(SP_PDFTOTEXT) + " -layout '" +
                          scratch.out("table" + std::to_string(i) + ".pdf") + "' -");
        ASSERT_EQ(table.code, 0);
        const std::vector<std::string> text = split(table.out, '\n');
        for (std::size_t k = 0; k < 6; ++k) {
            lineOf(text, std::string("^") + labels[k] + " +" + w.tableRooms[i].fields[k] + "$");
        }
        const std::size_t mounting = lineOf(text, "^Размещение +");
        const std::size_t date = lineOf(text, "^Дата расчёта +", mounting + 1);
        EXPECT_EQ(words(joined(text, mounting + 1, date)), words("Результат " + w.runs[i].status))
            << joined(text, mounting, date + 1);
    }
}

// --- Draw reads the plans ----------------------------------------------------

// Each plan converts, and its page shows the status line and every
// sounder's number: nothing cropped away.
TEST(LibreOfficeDraw, PlansShowTheStatusLineAndEverySounderNumber) {
    const Scratch scratch;
    struct Plan {
        std::string args;
        std::string file;
        bool economical;
    };
    const std::vector<Plan> plans = {
        {tableRooms(",")[0].options(), "ceiling", false},
        {tableRooms(",")[1].options(), "wall", false},
        {tableRooms(",")[0].options() + " --economical", "economical", true},
        {"--length 30 --width 12 --height 4 --noise 95 --level0 100 --level90 88", "message",
         false},
    };
    std::vector<std::string> files;
    std::vector<Printed> shown;  // the status line and the numbers each plan shows
    for (const Plan& plan : plans) {
        files.push_back(scratch.file(plan.file + ".dxf"));
        const Result r = cli(scratch,
                             plan.args + (plan.economical ? " --economical-plan '" : " --plan '") +
                                 files.back() + "'",
                             kRussian);
        ASSERT_LE(r.code, 1) << plan.args;
        Printed run = printedRun(r.out);
        if (plan.economical) {
            // The economical line and its rows, after a blank line.
            const std::size_t blank = r.out.find("\n\n");
            ASSERT_NE(blank, std::string::npos) << r.out;
            run = printedRun(r.out.substr(blank + 2));
        }
        if (r.code == 1) {
            run.rows.clear();  // a message: the plan holds it alone
        }
        shown.push_back(run);
    }
    convert(scratch, files, "pdf", kRussian);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(plans[i].file);
        const Result text = commandResult(std::string(SP_PDFTOTEXT) + " '" +
                                          scratch.out(plans[i].file + ".pdf") + "' -");
        ASSERT_EQ(text.code, 0);
        // Draw writes a text entity as one line.
        const std::size_t status = text.out.find(shown[i].status + "\n");
        ASSERT_NE(status, std::string::npos) << "no status line «" << shown[i].status << "» in\n"
                                             << text.out;
        std::string rest = text.out;
        rest.erase(status, shown[i].status.size());
        std::multiset<std::string> expected;
        for (const auto& row : shown[i].rows) {
            expected.insert(row[0]);
        }
        if (!shown[i].rows.empty()) {
            expected.insert({"X", "Y"});  // the axes
        }
        EXPECT_EQ(words(rest), expected) << text.out;
    }
}

// The building drawing of a floor plan's rooms converts, and its page shows
// every room's count and status line and every sounder's number: the rooms
// along the plan's axes as lines of their own, the turned ones in pieces.
TEST(LibreOfficeDraw, BuildingDrawingShowsEveryRoomAndSounder) {
    const Scratch scratch;
    ASSERT_EQ(
        commandResult(std::string(SP_PYTHON) + " " + SP_MAKE_PLANS + " '" + scratch.file("") + "'")
            .code,
        0);
    const std::string project = scratch.file("этаж.sounderplan");
    const Result imported = cli(scratch,
                                "--import-plan '" + scratch.file("russian_r2000.dxf") +
                                    "' --format json --save-project '" + project + "'",
                                kRussian);
    ASSERT_EQ(imported.code, 0);
    const std::string drawing = scratch.file("building.dxf");
    const Result run =
        cli(scratch, "--project '" + project + "' --building-dxf '" + drawing + "'", kRussian);
    ASSERT_EQ(run.code, 0);
    convert(scratch, {drawing}, "pdf", kRussian);
    const Result text =
        commandResult(std::string(SP_PDFTOTEXT) + " '" + scratch.out("building.pdf") + "' -");
    ASSERT_EQ(text.code, 0);
    // Eleven rooms of one sounder each, eight of them along the plan's axes
    // (an L-shaped hall and a stair with an arc side among them):
    // each of those says its count and its status, on one line or wrapped
    // onto two, which pdftotext may give apart where rooms stand side by
    // side. Draw sets the letters of a small text one by one, and pdftotext
    // then reads spaces between some of them: the texts are compared
    // without their spaces.
    const auto unspaced = [](std::string line) {
        std::erase(line, ' ');
        return line;
    };
    const std::string status = unspaced("Количество оповещателей - 1. Радиус зоны - 5,66м.");
    std::map<std::string, std::size_t> lines;
    std::istringstream page(text.out);
    for (std::string line; std::getline(page, line);) {
        ++lines[unspaced(line)];
    }
    const auto count = [&](const std::string& line) {
        const auto found = lines.find(line);
        return found == lines.end() ? std::size_t{0} : found->second;
    };
    // Whole, or its two parts as many times as both are there.
    std::size_t statuses = count(status);
    for (const auto& [line, times] : lines) {
        if (!line.empty() && line.size() < status.size() && status.starts_with(line)) {
            statuses += std::min(times, count(status.substr(line.size())));
        }
    }
    EXPECT_EQ(statuses, 8U) << text.out;
    EXPECT_EQ(count(unspaced("1 оповещатель")), 8U) << text.out;
    // The turned rooms' counts, in pieces, may leave a «1» of their own.
    EXPECT_GE(count("1"), 11U) << text.out;
}

}  // namespace
