// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool as a script sees it: its output, its exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/room_fields.h"
#include "model/number_text.h"
#include "project/csv_reader.h"
#include "tests/support/pdf_text.h"
#include "tests/support/seeded_rooms.h"

// Values in failure messages as JSON text, not as bytes.
void PrintTo(const QJsonValue& value, std::ostream* os) {
    *os << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

using sp::testing_support::collapsed;

// What one run of the tool left behind: the bytes of its stdout and its exit code. The code stays
// -1 when the locale is missing or popen fails, and is set to -1 when the shell did not end by a
// normal exit. None of the codes the tests expect (0, 1, 2, 3, 4, 64) can match that.
struct Result {
    std::string out;
    int code = -1;
};

// Files of the running test, so that tests run in parallel keep apart.
std::string testFile(const char* suffix) {
    // The name is the test's without its suite, so two tests of the same name in different suites
    // would share their files. Names must therefore differ across Cli, CliLocale, CliProject and
    // CliEconomical. Call this only from within a running test, since gtest has no current test
    // info outside one. The result is a relative path, so the files land in the working directory
    // of the test program.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterized test holds a slash that would be read as a folder:
    // "FilesLeaveTheOutputAlone/russian" becomes "FilesLeaveTheOutputAlone_russian".
    std::replace(name.begin(), name.end(), '/', '_');  // a case of a table
    return name + suffix;
}

// The environment that pins a desktop locale for the tool: a locale's name,
// or "mixed", an English desktop whose numbers follow Russian rules.
std::string localeEnvironment(const std::string& locale) {
    // LC_ALL overrides LANG and the LC_* variables alike, so it must be unset here for the split
    // between language and numbers to reach the tool.
    if (locale == "mixed") {
        return "env -u LC_ALL LANG=en_US.UTF-8 LC_NUMERIC=ru_RU.UTF-8 ";
    }
    // LC_ALL alone is enough, as it outranks whatever LANG or LC_NUMERIC the test program
    // inherited. The blank at the end lets run() append the path of the tool directly.
    return "env LC_ALL=" + locale + " ";
}

// Whether the machine has the locale: one it lacks leaves the tool in the C
// locale, where number text cannot go wrong, and the test would prove nothing.
bool localeGenerated(const std::string& locale) {
    // "mixed" is no locale the system knows. Its number rules are those of ru_RU.UTF-8, so that
    // one is looked up in its place.
    const std::string numeric = locale == "mixed" ? "ru_RU.UTF-8" : locale;
    const bool there = std::setlocale(LC_NUMERIC, numeric.c_str()) != nullptr;
    // setlocale changed the locale of the test program itself. Going back to "C" keeps a decimal
    // comma out of the C library's number functions for the rest of the test.
    std::setlocale(LC_NUMERIC, "C");
    return there;
}

// Runs the tool under a pinned locale; stderr goes to a file of the test.
Result run(const std::string& args, const std::string& input = "",
           const std::string& locale = "ru_RU.UTF-8") {
    // The steps are: check the locale, build one shell command, read stdout to its end, then take
    // the exit code. The arguments pass through a shell, so quotes inside args are shell quotes:
    // "--width '5='" hands the tool the text 5=. Blanks separate arguments, and a value with
    // characters special to the shell has to be quoted by the caller.
    Result r;
    if (!localeGenerated(locale)) {
        // ADD_FAILURE marks the test as failed but does not end it. The caller goes on with an
        // empty output and the code -1, and its own expectations then fail as well.
        ADD_FAILURE() << "the locale " << locale << " is not generated (locale -a, ./dev test)";
        return r;
    }
    // The shell truncates the .err file at each run, so stderrText() gives the text of the latest
    // run only. A test that makes a second run before reading stderr sees that of the second.
    std::string command =
        localeEnvironment(locale) + SP_CLI_PATH + " " + args + " 2>" + testFile(".err");
    if (!input.empty()) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // That has to happen before popen starts the command that reads the file.
        std::ofstream(testFile(".in")) << input;
        command += " <" + testFile(".in");
    } else {
        // With no input the tool reads from /dev/null and meets the end of the input at once.
        // Otherwise it would inherit the stdin of the test program and could wait on a terminal.
        command += " </dev/null";
    }
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    // The pipe is drained until fread gives 0 before pclose waits for the process. In the opposite
    // order a tool with more output than the pipe holds would be cut off instead of finishing. The
    // bytes are appended by count, so a zero byte in the output is kept.
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) {
        r.out.append(buf.data(), n);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status and not the exit code itself. WEXITSTATUS has a meaning only
    // where WIFEXITED holds, so an end by a signal is turned into -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The file's bytes as they are: binary mode leaves CRLF and image data alone. A file that cannot
// be opened gives an empty string instead of an error, so a comparison with expected content fails
// on it.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty folder of the running test, for the files it writes.
std::string freshFolder() {
    // The folder's path depends on the test's name alone. A second call in the same test therefore
    // gives the same path, emptied again, as the loop in ExitCodeIsTheWorstRoomsOne uses it.
    // Removing first clears what an earlier run of the test program left, which would otherwise
    // show up in listing().
    const std::string folder = testFile(".files");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
}

// The names in a folder without their path, sorted, because a directory iterator gives them in no
// specified order and the tests compare the whole list.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What Debian's openpyxl finds in a workbook (tests/exchange/read_back.py),
// one fact a line; and what poppler's pdftotext finds in a PDF.
std::string commandOutput(const std::string& command) {
    // The unique_ptr closes the pipe if reading throws. On the normal path release() takes the
    // pipe out of it, so that pclose is called once, by the line that checks its result. A command
    // that ends with anything but 0 fails the test, yet what it printed is still returned.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 65536> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) {
        out.append(buffer.data(), n);
    }
    EXPECT_EQ(pclose(pipe.release()), 0) << command;
    return out;
}

// The whole stderr of the latest run() of this test. It has to be read before the next run, which
// overwrites the file.
std::string stderrText() {
    std::ifstream in(testFile(".err"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A wrong call: exit 64, nothing on stdout, the reason and the pointer to
// the help on stderr.
void expectUsageError(const std::string& args, const std::string& reason) {
    // The run uses the default Russian locale with no input. stderr is compared as a whole, so a
    // warning before or after the two expected lines fails the test too. The checks are EXPECTs,
    // which lets a table of cases report each of its failures with its arguments.
    const Result r = run(args);
    EXPECT_EQ(r.code, 64) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(stderrText(), "sounderplan-cli: " + reason + "\nПодробнее: sounderplan-cli --help\n")
        << args;
}

// A JSON object as text in one form, sorted keys and no blanks, whatever
// order and spacing it came in; a text that is no JSON object is marked so.
std::string canonical(const std::string& text) {
    // Parsing and writing again gives the one form: QJsonObject keeps its keys sorted, and Compact
    // writes no blanks. {"b": 1, "a": 2} and {"a":2,"b":1} both become {"a":2,"b":1}. The order
    // inside arrays is kept, so the order of rows still counts.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // The marker begins with letters and not with a brace, so a broken line cannot be equal to
        // the canonical form of any object.
        return "not a JSON object: " + text;
    }
    return doc.toJson(QJsonDocument::Compact).toStdString();
}

// The output's lines, each as a canonical JSON object.
std::vector<std::string> jsonLines(const std::string& out) {
    // The output is cut at each line end. An empty output gives an empty list, and an empty line
    // in the middle becomes a marked entry, since it is no JSON object. The number of entries is
    // thus the number of lines written.
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        if (end == std::string::npos) {
            // A last piece without its line end is marked instead of parsed, so a tool that
            // forgets the final newline fails even when the JSON before it is right.
            lines.push_back("no line end after: " + out.substr(start));
            break;
        }
        lines.push_back(canonical(out.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// This reports no error: text that does not parse, or more than one object in a row, gives an
// empty object whose values are all undefined. It fits the output of a single run or one line of
// jsonLines(), not a batch of several lines.
QJsonObject jsonObject(const std::string& out) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

TEST(Cli, MessageRunPrintsItsStatusLineAloneAndExitsWithOne) {
    // The whole of stdout is compared, so no row may follow the message. The JSON form of such a
    // run does carry a row, ["1", "", ""], and the text form leaves it out.
    const Result r = run("--length 0");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Значение длины помещения должно быть положительно\n");
}

TEST(Cli, TextThatIsNoNumberPrintsNothingAndNamesTheTextOnStderr) {
    // The three calls show that --check and --economical add nothing to stdout when a field is no
    // number. Inside the loop only the end of the stderr line is looked for, as the text that it
    // names differs.
    for (const char* args : {"--width '5='", "--width '5=' --check", "--noise x --economical"}) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(stderrText().find("не является допустимым числом\n"), std::string::npos) << args;
    }
    // Run once more because the loop left the .err file of its last case. The exact comparison
    // shows that this line has neither the "sounderplan-cli: " prefix nor the pointer to the help
    // that usage errors have.
    run("--width '5='");
    EXPECT_EQ(stderrText(), "«5=» не является допустимым числом\n");
}

TEST(Cli, JsonCarriesStatusRowsCodeAndError) {
    EXPECT_EQ(
        jsonLines(run("--format json --height 1,5").out),
        std::vector{canonical(R"({"status": "Значение высоты подвеса должно быть более 1,5 м",)"
                              R"( "rows": [["1", "", ""]], "code": 1, "error": null})")});
    // The shell passes the tool a double quote followed by x. The output must escape that quote,
    // or the line would not parse and canonical() would mark it. A run with such a field keeps the
    // waiting text as its status, and the reason stands under "error".
    EXPECT_EQ(jsonLines(run("--format=json --noise '\"x'").out),
              std::vector{canonical(R"({"status": "Подождите, идет расчёт...",)"
                                    R"( "rows": [["1", "", ""]], "code": 2,)"
                                    R"( "error": "«\"x» не является допустимым числом"})")});
}

TEST(Cli, BatchWritesOneObjectPerLine) {
    // A line holds seven fields between tabs: length, width, height, noise, the levels at 0° and
    // 90°, and the mounting. The lines here end with codes 1 and 2 and the tool still exits with
    // 0: the outcome of a room is in its object and does not reach the exit code of the batch.
    const Result r =
        run("--batch", "0\t3\t2,6\t60\t98\t90\tceiling\n5\t3\t2,6\t60\t98\t9=\twall\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(jsonLines(r.out),
              (std::vector{canonical(R"({"status": "Значение длины помещения должно быть)"
                                     R"( положительно", "rows": [["1", "", ""]], "code": 1,)"
                                     R"( "error": null})"),
                           canonical(R"({"status": "Подождите, идет расчёт...",)"
                                     R"( "rows": [["1", "", ""]], "code": 2,)"
                                     R"( "error": "«9=» не является допустимым числом"})")}));
}

TEST(Cli, BatchReportsMalformedLinesAndGoesOn) {
    // The first line has two fields instead of seven, the second has seven but a mounting that
    // does not exist. Each gets an object of its own in its place, with a null status and no rows,
    // and the good third line is still calculated. Malformed lines, unlike messages, do turn the
    // exit code into 64.
    const Result r =
        run("--batch", "5\t3\n0\t3\t2,6\t60\t98\t90\tfloor\n0\t3\t2,6\t60\t98\t90\twall\n");
    EXPECT_EQ(r.code, 64);
    const std::string malformed =
        canonical(R"({"status": null, "rows": [], "code": 64, "error": "строка должна)"
                  R"( содержать семь полей через табуляцию, последнее — ceiling или wall"})");
    EXPECT_EQ(jsonLines(r.out),
              (std::vector{malformed, malformed,
                           canonical(R"({"status": "Значение длины помещения должно быть)"
                                     R"( положительно", "rows": [["1", "", ""]], "code": 1,)"
                                     R"( "error": null})")}));
}

// Each field's option sets the field of the same column of a --batch line:
// a field left empty stops the run with a message of its own.
TEST(Cli, EachFieldsOptionSetsTheFieldOfItsBatchColumn) {
    const sp::Inputs defaults;
    // The texts stand in the order of the columns of a batch line. The loop uses one index for
    // them and for kRoomFields, so the sizes are checked first, and a field added to the table
    // stops the test until it is added here.
    const std::vector<std::string> columns{defaults.length, defaults.width,  defaults.height,
                                           defaults.noise,  defaults.level0, defaults.level90};
    ASSERT_EQ(columns.size(), sp::kRoomFields.size());
    std::set<std::string> statuses;
    for (std::size_t i = 0; i < sp::kRoomFields.size(); ++i) {
        const std::string option(sp::kRoomFields[i].option);
        SCOPED_TRACE(option);
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Column i is left empty and the others keep their defaults, each followed by a tab.
            // For i = 1 the line is the length, two tabs in a row, then the height and the rest,
            // and the mounting is added after the last tab.
            line += (c == i ? std::string() : columns[c]) + "\t";
        }
        const Result batch = run("--batch", line + "wall\n");
        ASSERT_EQ(jsonLines(batch.out).size(), 1u);
        // The option gets an empty argument through the shell's ''. The mounting is given on both
        // sides, so the two runs differ in nothing but the way in which the empty field reaches
        // the tool.
        EXPECT_EQ(jsonLines(run("--format json --mounting wall --" + option + " ''").out),
                  jsonLines(batch.out));
        statuses.insert(jsonObject(batch.out).value("status").toString().toStdString());
    }
    // A field's text under another field's option would show another message.
    EXPECT_EQ(statuses.size(), sp::kRoomFields.size());
}

TEST(Cli, WrongUsageExitsWith64AndSaysWhyInRussian) {
    // The ranges are tried just past their ends: 10,01 and -0,5 for a margin of 0 to 10, 0 and
    // 1025 for 1 to 1024 threads. Where a call breaks two rules the table fixes which one is
    // named: --batch with --economical-plan complains of the file, not of the plan. The negative
    // margin is written with "=", which ties it to its option.
    const struct {
        const char* args;
        const char* reason;
    } cases[] = {
        {"--bogus", "неизвестный параметр «--bogus»"},
        {"--bogus=1", "неизвестный параметр «--bogus»"},
        {"-x", "неизвестный параметр «-x»"},
        {"stray", "неизвестный параметр «stray»"},
        {"--length", "у параметра «--length» нет значения"},
        {"--check=1 --length 5",
         "--batch, --check, --economical, --plan-dimensions, --help и --version не принимают "
         "значения"},
        {"--economical=1",
         "--batch, --check, --economical, --plan-dimensions, --help и --version не принимают "
         "значения"},
        {"--plan-dimensions=1 --plan p.svg",
         "--batch, --check, --economical, --plan-dimensions, --help и --version не принимают "
         "значения"},
        {"--plan-dimensions",
         "--plan-dimensions добавляет размеры к плану .svg или .pdf и задаётся только с --plan "
         "или --economical-plan такого вида"},
        {"--plan p.png --report r.pdf --plan-dimensions",
         "--plan-dimensions добавляет размеры к плану .svg или .pdf и задаётся только с --plan "
         "или --economical-plan такого вида"},
        {"--economical --economical-plan e.dxf --plan-dimensions",
         "--plan-dimensions добавляет размеры к плану .svg или .pdf и задаётся только с --plan "
         "или --economical-plan такого вида"},
        {"--economical --margin", "у параметра «--margin» нет значения"},
        {"--margin 3",
         "--margin задаёт запас экономного варианта и задаётся только с --economical"},
        {"--economical --margin 10,01", "--margin принимает запас в дБ: число от 0 до 10"},
        {"--economical --margin=-0,5", "--margin принимает запас в дБ: число от 0 до 10"},
        {"--economical --margin 3дБ", "--margin принимает запас в дБ: число от 0 до 10"},
        {"--economical --margin nan", "--margin принимает запас в дБ: число от 0 до 10"},
        {"--economical --margin 1e999", "--margin принимает запас в дБ: число от 0 до 10"},
        {"--economical --margin ''", "--margin принимает запас в дБ: число от 0 до 10"},
        {"--economical-plan e.png",
         "--economical-plan записывает план экономного варианта и задаётся только с "
         "--economical"},
        {"--economical --economical-plan e.jpg",
         "вид плана задаётся расширением файла: .png, .svg, .pdf или .dxf"},
        {"--economical --economical-plan=", "у параметра «--economical-plan» пустое имя файла"},
        {"--batch --economical --economical-plan e.png", "--batch не записывает файлы"},
        {"--mounting floor", "--mounting принимает ceiling или wall"},
        {"--mounting=Wall", "--mounting принимает ceiling или wall"},
        {"--format xml", "--format принимает text или json"},
        {"--report=", "у параметра «--report» пустое имя файла"},
        {"--batch --table t.csv", "--batch не записывает файлы"},
        {"--batch --jobs 0", "--jobs принимает число потоков: целое от 1 до 1024"},
        {"--batch --jobs 1025", "--jobs принимает число потоков: целое от 1 до 1024"},
        {"--batch --jobs=два", "--jobs принимает число потоков: целое от 1 до 1024"},
        {"--batch --jobs", "у параметра «--jobs» нет значения"},
        {"--jobs 2", "--jobs задаёт число потоков --batch и задаётся только с ним"},
    };
    for (const auto& c : cases) {
        expectUsageError(c.args, c.reason);
    }
}

// "--name=value" reads as "--name value", and of a repeated option the last
// one counts.
TEST(Cli, OptionFormsAndRepeats) {
    // Each call must print what the call in sameAs prints and exit with the given code. An empty
    // sameAs is a run without options. "--noise=6=0" shows that the name ends at the first "=",
    // the value being "6=0". "--length=" is an empty field and ends in a message with code 1,
    // whereas an empty file name, as in "--report=", is a usage error.
    const struct {
        const char* args;
        const char* sameAs;
        int code;
    } cases[] = {
        {"--length=30 --width=12", "--length 30 --width 12", 0},
        {"--length 7 --length=30 --width 12 --width 3 --width=12", "--length 30 --width 12", 0},
        {"--mounting=wall --format=json --check", "--mounting wall --format json --check", 0},
        {"--format json --mounting wall --format text --mounting=ceiling", "", 0},
        {"--noise=6=0", "--noise '6=0'", 2},
        {"--length=", "--length ''", 1},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.out, run(c.sameAs).out) << c.args;
    }
    // The loop compares runs with one another, so all of them could go wrong in the same way. This
    // fixes the beginning of one output: the status line and the first sounder of the 30 by 12 m
    // room.
    const std::string eight = "Количество оповещателей - 8. Радиус зоны - 5,66м.\n1\t3,75\t3\n";
    EXPECT_EQ(run("--length=30 --width=12").out.substr(0, eight.size()), eight);
}

TEST(Cli, VersionIsTheProjectsOne) {
    const Result r = run("--version");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, std::string("sounderplan-cli ") + SP_VERSION + "\n");
}

TEST(Cli, PlanFileTypeFollowsTheExtension) {
    const std::string dir = freshFolder();
    // Three --plan options of three types in one call: if an earlier one took effect, its file
    // would be in the folder next to c.png.
    const Result r = run("--length 30 --width 12 --plan " + dir + "/a.svg --plan " + dir +
                         "/b.PDF --plan " + dir + "/c.png");
    // The last --plan counts, as with every option.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"c.png"});
    // The first bytes tell the type of the content: the PNG signature here, "%PDF-" and an <svg
    // element below. b.PDF shows that the case of the extension does not matter.
    EXPECT_EQ(fileText(dir + "/c.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(run("--length 30 --width 12 --plan " + dir + "/b.PDF").code, 0);
    EXPECT_EQ(fileText(dir + "/b.PDF").substr(0, 5), "%PDF-");
    EXPECT_EQ(run("--length 30 --width 12 --mounting wall --plan " + dir + "/a.svg").code, 0);
    EXPECT_NE(fileText(dir + "/a.svg").find("<svg"), std::string::npos);
}

// --plan-dimensions: the vector plans get the report plan's dimensions and
// scale bar; the picture stays the window's, byte for byte.
TEST(Cli, PlanDimensionsGoOnTheVectorPlans) {
    const std::string dir = freshFolder();
    const std::string room =
        "--length 30 --width 12 --height 4 --noise 70 --level0 100 "
        "--level90 88 --economical ";
    // The plain picture is written first, without the option, as the measure for p.png further
    // down. The third run can ask for dimensions beside a .png plan because its second plan is a
    // .pdf. With a .png alone the same option is a usage error.
    ASSERT_EQ(run(room + "--plan " + dir + "/plain.png").code, 0);
    ASSERT_EQ(run(room + "--plan " + dir + "/a.svg --plan-dimensions").code, 0);
    ASSERT_EQ(
        run(room + "--plan " + dir + "/p.png --economical-plan " + dir + "/e.pdf --plan-dimensions")
            .code,
        0);
    const std::string svg = fileText(dir + "/a.svg");
    // The brackets tie each text to a whole SVG text element, so 30 м and 12 м, the length and the
    // width of the room, are found as text and not as part of a longer number.
    for (const char* text : {">30 м<", ">12 м<", ">0<"}) {
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(fileText(dir + "/p.png"), fileText(dir + "/plain.png"));
    const std::string pdf = commandOutput("pdftotext '" + dir + "/e.pdf' -");
    for (const char* text : {"30 м", "X", "Y"}) {
        EXPECT_NE(pdf.find(text), std::string::npos) << text << "\n" << pdf;
    }
    // The blank between the number and its unit is optional in the pattern, because pdftotext may
    // leave it out of this dimension.
    EXPECT_TRUE(std::regex_search(pdf, std::regex("12 ?м"))) << pdf;
}

TEST(Cli, PlanWithAnotherExtensionIsAUsageErrorAndWritesNothing) {
    const std::string dir = freshFolder();
    // An unknown extension and a missing one are refused alike, and so is an empty table name. The
    // folder stays empty, which shows that the refusal comes before any file is opened.
    EXPECT_EQ(run("--plan " + dir + "/plan.jpg").code, 64);
    EXPECT_EQ(run("--plan " + dir + "/plan").code, 64);
    EXPECT_EQ(run("--table ''").code, 64);
    EXPECT_TRUE(listing(dir).empty());
}

TEST(Cli, ReportAndTableFiles) {
    const std::string dir = freshFolder();
    // The room gives eight sounders in two rows of four. Along the length they are 30 / 4 = 7,5 m
    // apart and start at half of that, 3,75. Across the width they are 12 / 2 = 6 m apart and
    // start at 3. The table below follows from these numbers, and its whole numbers go unquoted.
    const Result r =
        run("--length 30 --width 12 --report " + dir + "/r.pdf --table " + dir + "/t.csv");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(fileText(dir + "/r.pdf").substr(0, 5), "%PDF-");
    // The number column named; every field with a decimal or a list
    // separator quoted, as spreadsheets' import dialogs tick both.
    EXPECT_EQ(fileText(dir + "/t.csv"),
              "\xEF\xBB\xBF№;\"X, м\";\"Y, м\"\r\n1;\"3,75\";3\r\n2;\"11,25\";3\r\n"
              "3;\"18,75\";3\r\n4;\"26,25\";3\r\n5;\"3,75\";9\r\n6;\"11,25\";9\r\n"
              "7;\"18,75\";9\r\n8;\"26,25\";9\r\n");
    // Where the decimal separator is a point, the list separator is a comma.
    EXPECT_EQ(run("--table " + dir + "/c.csv", "", "en_US.UTF-8").code, 0);
    EXPECT_EQ(fileText(dir + "/c.csv"),
              "\xEF\xBB\xBF№,\"X, м\",\"Y, м\"\r\n1,\"2.75\",\"1.5\"\r\n");
    // A run that ends in a message has no sounder: the header alone.
    EXPECT_EQ(run("--length 0 --table " + dir + "/m.csv").code, 1);
    EXPECT_EQ(fileText(dir + "/m.csv"), "\xEF\xBB\xBF№;\"X, м\";\"Y, м\"\r\n");
}

TEST(Cli, UnwritablePathExitsWithThreeAndLeavesNothing) {
    const std::string dir = freshFolder();
    std::filesystem::create_directory(dir + "/taken.csv");
    // A link to nowhere passes the checks of the folder; the reason comes
    // from the system, in Russian as in the window, whatever the desktop's
    // language.
    std::filesystem::create_symlink(dir + "/missing/x", dir + "/nowhere.csv");
    const struct {
        std::string target;
        std::string reason;
    } cases[] = {{dir + "/missing/t.csv", "папка не существует"},
                 {dir + "/taken.csv", "это папка"},
                 {dir + "/nowhere.csv", "Файл или каталог не существует"}};
    // The first two reasons are the program's own words. The link passes those checks and fails on
    // opening, so its reason is the system's text and starts with a capital. The desktop is
    // English in all three cases: the status line shows 5.66 with a point while the reasons stay
    // Russian.
    for (const auto& [target, reason] : cases) {
        const Result r = run("--length 30 --width 12 --table " + target, "", "en_US.UTF-8");
        EXPECT_EQ(r.code, 3) << target;
        EXPECT_EQ(stderrText(),
                  "sounderplan-cli: Не удалось сохранить файл «" + target + "»: " + reason + ".\n");
        // The results were printed all the same.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                  "Количество оповещателей - 8. Радиус зоны - 5.66м.");
    }
    // Nothing new may stand in the folder after the three failures, neither a table nor a
    // temporary file, and the folder named like a table must still be empty.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"nowhere.csv", "taken.csv"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/taken.csv"));
}

// Writing files starts Qt, which sets the C library's locale from the
// desktop; the output must not change with it.
struct LocaleCase {
    // Becomes the suffix of the test's name, so gtest allows only letters, digits and underscores
    // in it.
    const char* name;
    // Handed to run(), so "mixed" is allowed here beside the names of real locales.
    const char* locale;
    // The status line expected of the room in FilesLeaveTheOutputAlone.
    // EconomicalTextFollowsTheLocale also reads the decimal separator from it. The cases of
    // CliProject leave it empty and do not use it.
    const char* status;
};

// Runs each of its tests once for every locale case below. The case's name goes into the test's
// name, so each locale has files and a folder of its own.
class CliLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(CliLocale, FilesLeaveTheOutputAlone) {
    const auto& c = GetParam();
    const std::string room =
        "--length 24 --width 12 --height 3 --noise 65 --level0 105 "
        "--level90 95 ";
    const std::string dir = freshFolder();
    // One file of each kind that a single room can write, appended to otherwise equal calls. The
    // output with them is compared with the output without them, for the text form and for the
    // JSON form.
    const std::string files =
        " --plan " + dir + "/p.pdf --report " + dir + "/r.pdf --table " + dir + "/t.csv";
    const Result text = run(room + "--check", "", c.locale);
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), c.status);
    // Six sounders in the 24 by 12 m room stand three by two: the first is at 24 / 3 / 2 = 4 and
    // 12 / 2 / 2 = 3. Whole numbers keep this line the same for both decimal separators.
    EXPECT_NE(text.out.find("\n1\t4\t3\n"), std::string::npos) << text.out;
    EXPECT_EQ(run(room + "--check" + files, "", c.locale).out, text.out);

    const Result json = run(room + "--check --format json", "", c.locale);
    const std::vector<std::string> lines = jsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u) << json.out;
    EXPECT_TRUE(lines[0].starts_with('{')) << lines[0];  // a JSON object, not marked otherwise
    // Every number is the shortest text that reads back as its double, with a
    // point: 82.50180651542824, not 82.501806515428243 nor 82,50180651542824.
    EXPECT_NE(json.out.find("\"level\":82.50180651542824"), std::string::npos) << json.out;
    // Strings are left out: the status line holds numbers of its own.
    const std::string bare = std::regex_replace(json.out, std::regex(R"("([^"\\]|\\.)*")"), "\"\"");
    // A number is taken where it follows a colon, a comma or an opening bracket. If the tool wrote
    // a decimal comma, the digits after it would match as a number of their own and the count at
    // the end would be wrong.
    const std::regex number(R"([:,[](-?[0-9][-+.eE0-9]*))");
    int numbers = 0;
    for (auto it = std::sregex_iterator(bare.begin(), bare.end(), number);
         it != std::sregex_iterator(); ++it, ++numbers) {
        const std::string text = (*it)[1];
        double value = 0;
        // from_chars and to_chars take no notice of the locale, and to_chars without a precision
        // writes the shortest text that reads back as the same double. Reading and writing again
        // must therefore give the very text that was printed.
        std::from_chars(text.data(), text.data() + text.size(), value);
        std::array<char, 32> shortest{};
        const auto end = std::to_chars(shortest.begin(), shortest.end(), value).ptr;
        EXPECT_EQ(text, std::string(shortest.begin(), end));
    }
    EXPECT_EQ(numbers, 11);  // the code, the required level, the share, four for each point
    EXPECT_EQ(run(room + "--check --format json" + files, "", c.locale).out, json.out);
}

// Russian and German share the decimal comma, English has the point. The mixed case shows that the
// numbers follow LC_NUMERIC and not the language of the desktop.
INSTANTIATE_TEST_SUITE_P(
    Locales, CliLocale,
    testing::Values(
        LocaleCase{"russian", "ru_RU.UTF-8", "Количество оповещателей - 6. Радиус зоны - 6,02м."},
        LocaleCase{"german", "de_DE.UTF-8", "Количество оповещателей - 6. Радиус зоны - 6,02м."},
        LocaleCase{"english", "en_US.UTF-8", "Количество оповещателей - 6. Радиус зоны - 6.02м."},
        LocaleCase{"englishWithRussianNumbers", "mixed",
                   "Количество оповещателей - 6. Радиус зоны - 6,02м."}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing for CAD and the workbook, read back by ezdxf and openpyxl:
// each sounder where the text output puts it, whatever the desktop's
// numbers.
TEST_P(CliLocale, CadAndSpreadsheetFilesHoldThePrintedPositions) {
    const auto& c = GetParam();
    const std::string dir = freshFolder();
    const Result r = run("--length 30,5 --width 23,5 --level90 98 --mounting wall --plan " + dir +
                             "/p.dxf --table " + dir + "/t.xlsx",
                         "", c.locale);
    ASSERT_EQ(r.code, 0) << stderrText();
    std::vector<std::array<std::string, 3>> rows;
    // Without --check and --economical the output is the status line and then one line for each
    // sounder, so all that follows the first line can be read as rows of a number, x and y.
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);  // the status line
    while (std::getline(lines, line)) {
        std::array<std::string, 3> row;
        std::istringstream fields(line);
        for (std::string& field : row) {
            std::getline(fields, field, '\t');
            // The decimal comma becomes a point, whatever the locale of the case, because value()
            // below reads points only.
            std::replace(field.begin(), field.end(), ',', '.');
        }
        rows.push_back(row);
    }
    ASSERT_FALSE(rows.empty());
    // Runs the Python script that prints the contents of a file. The kind, "dxf" or "xlsx", is its
    // first argument, and the path is quoted for the shell.
    const auto readBack = [](const std::string& kind, const std::string& path) {
        return commandOutput(std::string(SP_PYTHON) + " " + SP_READ_BACK + " " + kind + " '" +
                             path + "'");
    };
    // Reads a decimal point in any locale. Text that is no number gives 0, so a wrong field shows
    // up as a wrong position.
    const auto value = [](const std::string& text) {
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    // The reader's facts, a line each, its fields split at the tabs.
    const auto facts = [](const std::string& out) {
        std::vector<std::vector<std::string>> found;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            // The reference stays valid for this turn of the loop, since nothing else is added to
            // the outer list before its fields are filled.
            std::vector<std::string>& f = found.emplace_back();
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '\t');) {
                f.push_back(field);
            }
        }
        return found;
    };
    std::vector<std::array<double, 2>> inserts;
    for (const auto& f : facts(readBack("dxf", dir + "/p.dxf"))) {
        // In a fact about an inserted block, fields 3 and 4 are its x and y. The facts come in the
        // order of the file and are compared below with the printed rows index by index, so the
        // order of the sounders in the drawing matters.
        if (f[0] == "INSERT") {
            inserts.push_back({value(f[3]), value(f[4])});
        } else if (f[0] == "TEXT" && f.size() > 5 && f[5].rfind("Количество", 0) == 0) {
            EXPECT_EQ(f[5] + "\n", r.out.substr(0, r.out.find('\n') + 1));
        }
    }
    std::map<std::string, double> cells;
    for (const auto& f : facts(readBack("xlsx", dir + "/t.xlsx"))) {
        // A cell's fact holds the sheet, the address, the type and the value in fields 1 to 4.
        // Only numeric cells are kept, so a position stored as text would be missing from the map
        // and fail the comparison.
        if (f[0] == "CELL" && f[1] == "Оповещатели" && f[3] == "n") {
            cells[f[2]] = value(f[4]);
        }
    }
    ASSERT_EQ(inserts.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row i of the output stands in row i + 2 of the sheet: sheets count from 1 and the first
        // row is the header. The first sounder is thus in A2, B2 and C2.
        const std::string n = std::to_string(i + 2);
        EXPECT_EQ(inserts[i][0], value(rows[i][1])) << "row " << rows[i][0];
        EXPECT_EQ(inserts[i][1], value(rows[i][2])) << "row " << rows[i][0];
        // operator[] gives 0 for a cell that was not read. The sounders are numbered from 1, so
        // this line catches a missing row even where a coordinate is itself 0.
        EXPECT_EQ(cells["A" + n], value(rows[i][0]));
        EXPECT_EQ(cells["B" + n], value(rows[i][1])) << "row " << rows[i][0];
        EXPECT_EQ(cells["C" + n], value(rows[i][2])) << "row " << rows[i][0];
    }
}

TEST(Cli, NoFilesAfterAFieldThatIsNoNumber) {
    const std::string dir = freshFolder();
    const Result r = run("--width 5= --plan " + dir + "/p.png --report " + dir + "/r.pdf --table " +
                         dir + "/t.csv");
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(listing(dir).empty());
    // The same for the CAD drawing and the workbook. This is the latest run, so the stderr text
    // read at the end of the test is its own and not that of the first call.
    EXPECT_EQ(run("--width 5= --plan " + dir + "/p.dxf --table " + dir + "/t.xlsx").code, 2);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(listing(dir).empty());
    EXPECT_NE(stderrText().find("файлы не записаны"), std::string::npos);
}

TEST(Cli, CheckAddsTheSurveyAfterTheNormalOutput) {
    const Result text = run("--check");
    EXPECT_EQ(text.code, 0);
    // The numbers hang together: the required 75 dB is the noise of 60 plus 15, and the weakest
    // 81,3 less 75 is the margin of 6,3. With a single sounder the summed level at the loudest
    // point is the same 97,2 as its own.
    EXPECT_EQ(text.out,
              "Количество оповещателей - 1. Радиус зоны - 5,66м.\n1\t2,75\t1,5\n\n"
              "Проверка покрытия\n"
              "Требуемый уровень (шум + 15 дБ): 75 дБ\n"
              "Наименьший уровень: 81,3 дБ в точке X = 0 м, Y = 0 м, запас +6,3 дБ\n"
              "Доля площади ниже требуемого уровня: 0 %\n"
              "Наибольший уровень: 97,2 дБ в точке X = 2,75 м, Y = 1,5 м, суммарный 97,2 дБ\n"
              "Уровень 120 дБ нигде не превышен\n");
    // The 40 × 3 m staggered wall layout falls short by thousandths of a
    // decibel in slivers at the walls, and says so.
    EXPECT_NE(run("--check --length 40 --mounting wall").out.find("запас -0,004 дБ"),
              std::string::npos);
}

TEST(Cli, CheckInJsonIsAnObjectOrNull) {
    const QJsonObject layout = jsonObject(run("--check --format json").out);
    const QJsonObject check = layout.value("check").toObject();
    EXPECT_EQ(check.value("required"), 75);
    EXPECT_EQ(check.value("shareBelow"), 0);
    const QJsonObject weakest = check.value("weakest").toObject();
    EXPECT_EQ(weakest.value("x"), 0);
    EXPECT_EQ(weakest.value("y"), 0);
    // The JSON holds the full double where the text shows 81,3, hence the tolerance. The combined
    // level is asked only to be a number, and its value is not fixed here.
    EXPECT_NEAR(weakest.value("level").toDouble(), 81.295, 0.005);
    EXPECT_TRUE(weakest.value("combined").isDouble());
    const QJsonObject loudest = check.value("loudest").toObject();
    EXPECT_EQ(loudest.value("x"), 2.75);
    EXPECT_EQ(loudest.value("y"), 1.5);
    EXPECT_NEAR(loudest.value("level").toDouble(), 97.175, 0.005);
    EXPECT_TRUE(loudest.value("combined").isDouble());
    // With --check the key is there even when the run ends in a message, with null as its value.
    // Without the option the object has no such key, as the other JSON tests expect.
    EXPECT_EQ(jsonLines(run("--check --format json --length 0").out),
              std::vector{canonical(R"({"status": "Значение длины помещения должно быть)"
                                    R"( положительно", "rows": [["1", "", ""]], "code": 1,)"
                                    R"( "error": null, "check": null})")});
    // Works through jsonObject() because the batch has a single line. The same call with two lines
    // would give an empty object.
    EXPECT_TRUE(jsonObject(run("--check --batch", "5,5\t3\t2,6\t60\t98\t90\twall\n").out)
                    .value("check")
                    .isObject());
}

TEST(Cli, HelpIsRussianAndExitsWithZero) {
    const Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Использование: sounderplan-cli"), std::string::npos);
    EXPECT_NE(r.out.find("\n  --version      номер версии программы\n"), std::string::npos);
    // -h is the same, and the help answers whatever values stand beside it.
    for (const char* args : {"-h", "--format xml --help"}) {
        // "--format xml" alone is a usage error with code 64. Here the help must win over it and
        // print the same text as --help.
        const Result other = run(args);
        EXPECT_EQ(other.code, 0) << args;
        EXPECT_EQ(other.out, r.out) << args;
    }
}

// --- Projects ----------------------------------------------------------------

struct ProjectRoom {
    // A room as texts, the way a project file and a batch line hold it. Nothing is parsed, so a
    // field may be "1=2" or "3,,5". The tables below fill it by position, so the order of the
    // members matters.
    std::string name;
    std::array<std::string, 6> fields;  // length, width, height, noise, level0, level90
    std::string mounting;               // "ceiling" or "wall"
};

// A project file as the program writes it.
std::string projectFile(const std::string& name, const std::vector<ProjectRoom>& rooms) {
    // The result is parsed again by the tool, so the order of keys and the indentation have no
    // effect. The files are marked version 1, below the version 2 that the tool names in its
    // message about newer files, so the tests also show older files being read.
    QJsonArray array;
    for (const ProjectRoom& room : rooms) {
        QJsonObject object{{"name", QString::fromStdString(room.name)},
                           {"mounting", QString::fromStdString(room.mounting)}};
        // Must stand in the order of ProjectRoom::fields, as one index runs through both. Swapped
        // keys would swap two fields in the project while batchInput() kept them, and the
        // comparisons of the two would fail.
        const char* keys[] = {"length", "width", "height", "noise", "level0", "level90"};
        for (std::size_t i = 0; i < room.fields.size(); ++i) {
            object.insert(QString::fromLatin1(keys[i]), QString::fromStdString(room.fields[i]));
        }
        array.append(object);
    }
    const QJsonObject file{{"format", "sounderplan-project"},
                           {"version", 1},
                           {"name", QString::fromStdString(name)},
                           {"rooms", array}};
    return QJsonDocument(file).toJson().toStdString();
}

std::string writeProject(const std::string& folder, const std::vector<ProjectRoom>& rooms,
                         const std::string& name = "Корпус 2") {
    // The name is fixed, so a second project in the same folder replaces the first. The stream is
    // closed at the end of the next statement, before the returned path can be handed to the tool.
    const std::string path = folder + "/project.sounderplan";
    std::ofstream(path, std::ios::binary) << projectFile(name, rooms);
    return path;
}

// The rooms as --batch reads them, a line each.
std::string batchInput(const std::vector<ProjectRoom>& rooms) {
    // Each of the six fields is followed by a tab and the mounting ends the line, which makes the
    // seven fields that --batch asks for. The rooms' names are lost, since a batch line has no
    // place for them.
    std::string input;
    for (const ProjectRoom& room : rooms) {
        for (const std::string& field : room.fields) {
            input += field + "\t";
        }
        input += room.mounting + "\n";
    }
    return input;
}

// Rooms of a building: the shared seeded rooms (testing_support::seededRooms)
// of both mountings, named "Помещение 1", "Помещение 2", …; among them rooms that
// end in a message and fields that are no number.
std::vector<ProjectRoom> buildingRooms(std::size_t count, std::uint64_t seed) {
    std::vector<ProjectRoom> rooms;
    const std::vector<sp::Inputs> inputs =
        sp::testing_support::seededRooms(count, std::nullopt, seed);
    for (std::size_t i = 0; i < count; ++i) {
        const sp::Inputs& in = inputs[i];
        ProjectRoom room{"Помещение " + std::to_string(i + 1),
                         {in.length, in.width, in.height, in.noise, in.level0, in.level90},
                         in.mounting == sp::Mounting::Wall ? "wall" : "ceiling"};
        // Hits the rooms with index 3, 10, 17 and so on. Field 3 is the noise level. Which rooms
        // end in a message is thus known whatever the seed gives.
        if (i % 7 == 3) {
            room.fields[3] = "95";  // too loud for any sounder: a message
        }
        // Hits the indexes 5, 16, 27 and so on, and spoils field i % 6, so that different fields
        // take their turn: level90 for 5, level0 for 16, the noise for 27. Index 38 is hit by both
        // rules: its noise is 95 and its height is "3,,5".
        if (i % 11 == 5) {
            room.fields[static_cast<std::size_t>(i % 6)] = "3,,5";
        }
        rooms.push_back(std::move(room));
    }
    return rooms;
}

// Lines calculated on several threads come out as one thread writes them:
// in the order of the input, malformed lines and messages among them.
TEST(Cli, BatchOnSeveralThreadsWritesWhatOneThreadWrites) {
    std::string input = batchInput(buildingRooms(400, 7));
    // Between the two blocks stand a line with too few fields, a room that ends in a message, and
    // a room of 1200 by 900 m whose result must still come before the hundred that follow it.
    input += "5\t3\n0\t3\t2,6\t60\t98\t90\twall\n1200\t900\t4\t70\t100\t88\tceiling\n";
    input += batchInput(buildingRooms(100, 8));
    const Result one = run("--batch --check --jobs 1", input);
    // The malformed line makes the whole run end with 64. With 400 rooms, these three lines and
    // 100 more rooms there are 503 objects.
    ASSERT_EQ(one.code, 64);
    EXPECT_EQ(jsonLines(one.out).size(), 503u);
    // Two threads, seven in the form with "=", and no --jobs at all, where the tool picks the
    // number. The output is compared byte for byte, not as canonical JSON.
    for (const char* jobs : {"--jobs 2", "--jobs=7", ""}) {
        const Result many = run(std::string("--batch --check ") + jobs, input);
        EXPECT_EQ(many.code, one.code) << jobs;
        EXPECT_EQ(many.out, one.out) << jobs;
    }
}

// Two rooms that end in a layout: 55 sounders on the ceiling of the first and 4 on the walls of
// the second, 59 in all. The corridor falls a few thousandths of a decibel short of its required
// level, which the tests on --check and on the report rely on.
const std::vector<ProjectRoom> kSmallProject = {
    {"Кабинет 101", {"30", "12", "4", "70", "100", "88"}, "ceiling"},
    {"Коридор", {"40", "3", "2,6", "60", "98", "90"}, "wall"},
};
// The first room with its noise raised to 95 dB. It would need 95 + 15 = 110 dB, more than the 100
// dB its sounder gives, so the run ends in a message with code 1.
const ProjectRoom kMessageRoom{"Цех", {"30", "12", "4", "95", "100", "88"}, "ceiling"};
// The width is no number, so the run ends with code 2 and the room has no area in the summary.
const ProjectRoom kNoNumberRoom{"Склад", {"30", "1=2", "4", "70", "100", "88"}, "ceiling"};

// Each room of a project gives what --batch gives for the same fields, with
// its name and mounting; the text output is the same results a line each.
class CliProject : public testing::TestWithParam<LocaleCase> {};

TEST_P(CliProject, RoomsAreWhatBatchGives) {
    const std::string locale = GetParam().locale;
    const std::string dir = freshFolder();
    std::vector<ProjectRoom> rooms = buildingRooms(60, 20261215);
    // A tab in a name has to survive in the JSON, yet would split the line of the text output,
    // where tabs separate the fields.
    rooms.push_back({"Имя\tс табуляцией", {"5,5", "3", "2,6", "60", "98", "90"}, "wall"});
    const std::string project = writeProject(dir, rooms);

    // The batch run is the measure. Each of its lines is parsed into an object, and the objects
    // are matched with the rooms of the project by position.
    const Result batch = run("--batch --check", batchInput(rooms), locale);
    std::vector<QJsonObject> expected;
    for (const std::string& line : jsonLines(batch.out)) {
        expected.push_back(jsonObject(line));
    }
    ASSERT_EQ(expected.size(), rooms.size());

    const Result json = run("--project " + project + " --format json --check", "", locale);
    const QJsonObject whole = jsonObject(json.out);
    // keys() comes sorted, so this fixes the set of keys and says nothing of their order in the
    // output. An additional key fails here.
    ASSERT_EQ(whole.keys(), (QStringList{"name", "rooms", "total"})) << json.out;
    EXPECT_EQ(whole.value("name"), "Корпус 2");
    const QJsonArray got = whole.value("rooms").toArray();
    ASSERT_EQ(got.size(), static_cast<qsizetype>(rooms.size()));
    int code = 0;
    long long total = 0;
    std::string text;
    std::map<int, int> codes;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE(rooms[i].name);
        // A copy, because take() removes what it returns. Once the name and the mounting are out,
        // the rest must be equal to the batch object, so a key that one side alone has fails the
        // test.
        QJsonObject room = got[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(room.take("name"), QString::fromStdString(rooms[i].name));
        EXPECT_EQ(room.take("mounting"), QString::fromStdString(rooms[i].mounting));
        EXPECT_EQ(room, expected[i]);
        const int roomCode = expected[i].value("code").toInt();
        ++codes[roomCode];
        // The exit code of a project is the highest of its rooms' codes. This differs from
        // --batch, which exits with 0 in spite of messages.
        code = std::max(code, roomCode);
        // The rows are counted only for a layout. A message or an error carries the single row
        // ["1", "", ""] in its JSON, which would otherwise count as one sounder.
        const qsizetype count = roomCode == 0 ? expected[i].value("rows").toArray().size() : 0;
        total += count;
        std::string name = rooms[i].name;
        std::replace(name.begin(), name.end(), '\t', ' ');
        // The expected text line is built from the batch's JSON: the name, the count and the
        // outcome. That is the error for a field that is no number, and the status in the other
        // cases.
        text += name + "\t" + std::to_string(count) + "\t" +
                (roomCode == 2 ? expected[i].value("error") : expected[i].value("status"))
                    .toString()
                    .toStdString() +
                "\n";
    }
    EXPECT_EQ(json.code, code);
    EXPECT_EQ(whole.value("total"), static_cast<double>(total));
    // The seeds give every outcome.
    EXPECT_EQ(codes.size(), 3u);

    // The text form without --check, so a line has three fields and the total two. stderr is read
    // after this run, and it stays empty even though some of the rooms have errors.
    const Result lines = run("--project " + project, "", locale);
    EXPECT_EQ(lines.code, code);
    EXPECT_EQ(lines.out, text + "Итого\t" + std::to_string(total) + "\n");
    EXPECT_EQ(stderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(Locales, CliProject,
                         testing::Values(LocaleCase{"russian", "ru_RU.UTF-8", ""},
                                         LocaleCase{"german", "de_DE.UTF-8", ""},
                                         LocaleCase{"english", "en_US.UTF-8", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliProject, CheckInTextAddsTheMarginAsShown) {
    const std::string dir = freshFolder();
    const std::string project =
        writeProject(dir, {kSmallProject[0], kSmallProject[1], kMessageRoom});
    // --check adds a fourth field. The corridor's shortfall keeps enough decimals not to be shown
    // as 0 and is marked as not met, and the message room's field is empty after its tab. The
    // total is 55 + 4 + 0 = 59, and the exit code 1 comes from the message room.
    const Result r = run("--project " + project + " --check");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "Кабинет 101\t55\tКоличество оповещателей - 55. Радиус зоны - 1,88м.\t0,4\n"
              "Коридор\t4\tКоличество оповещателей - 4. Радиус зоны у основания - 5,51м. "
              "Удаление по центру - 13,37м.\t-0,004 (требование не выполнено)\n"
              "Цех\t0\tВ данных условиях оповещение реализовать не возможно. Увеличте мощность "
              "оповещателя.\t\n"
              "Итого\t59\n");
}

TEST(CliProject, ExitCodeIsTheWorstRoomsOne) {
    const struct {
        const char* name;
        std::vector<ProjectRoom> rooms;
        int code;
    } cases[] = {
        {"layouts", kSmallProject, 0},
        {"message", {kSmallProject[0], kMessageRoom, kSmallProject[1]}, 1},
        {"noNumber", {kNoNumberRoom, kSmallProject[0], kMessageRoom}, 2},
        {"noRooms", {}, 0},
    };
    for (const auto& c : cases) {
        // Each case uses the same path, and freshFolder() removes the project of the case before.
        const std::string dir = freshFolder();
        const Result r = run("--project " + writeProject(dir, c.rooms));
        EXPECT_EQ(r.code, c.code) << c.name;
    }
    const std::string dir = freshFolder();
    EXPECT_EQ(run("--project " + writeProject(dir, {})).out, "Итого\t0\n");
}

TEST(CliProject, AFileThatIsNoProjectExitsWithFourAndSaysWhy) {
    const std::string dir = freshFolder();
    // The text breaks off after 11 characters, so the error is reported at column 12, just past
    // the end. The other two files are valid JSON: one claims version 3 and the other lacks the
    // format field.
    std::ofstream(dir + "/bad.sounderplan") << "{\"format\": ";
    std::ofstream(dir + "/new.sounderplan")
        << R"({"format": "sounderplan-project", "version": 3, "name": "", "rooms": []})";
    std::ofstream(dir + "/other.sounderplan") << R"({"rooms": []})";
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {"missing.sounderplan",
         "Не удалось прочитать файл «missing.sounderplan»: такого файла нет."},
        {"bad.sounderplan",
         "Файл «bad.sounderplan» не является проектом SounderPlan: ошибка JSON в строке 1, "
         "столбце 12."},
        {"new.sounderplan",
         "Файл «new.sounderplan» записан более новой версией SounderPlan: версия файла 3, а эта "
         "программа читает файлы версии 2. Чтобы открыть его, обновите программу."},
        {"other.sounderplan",
         "Файл «other.sounderplan» не является проектом SounderPlan: нет поля \"format\" со "
         "значением \"sounderplan-project\"."},
    };
    for (const auto& [file, reason] : cases) {
        const Result r =
            run("--project " + dir + "/" + file + " --summary " + dir + "/s.csv --format json");
        EXPECT_EQ(r.code, 4) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(stderrText(), "sounderplan-cli: " + reason + "\n") << file;
    }
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"bad.sounderplan", "new.sounderplan",
                                                      "other.sounderplan"}));
}

TEST(CliProject, OptionsOfOneRoomAreAUsageError) {
    // No test writes a p.sounderplan, and a project that does not exist gives exit code 4. The 64
    // expected here thus shows that the options are checked before the project is read. The order
    // of the options does not matter, as the case with --mounting in front shows.
    const struct {
        const char* args;
        const char* reason;
    } cases[] = {
        {"--project p.sounderplan --batch", "--batch и --project не используются вместе"},
        {"--project p.sounderplan --plan p.png",
         "--plan, --economical-plan и --table относятся к одному помещению; с --project "
         "записываются --summary и --report"},
        {"--project p.sounderplan --table t.csv",
         "--plan, --economical-plan и --table относятся к одному помещению; с --project "
         "записываются --summary и --report"},
        {"--project p.sounderplan --economical --economical-plan e.dxf",
         "--plan, --economical-plan и --table относятся к одному помещению; с --project "
         "записываются --summary и --report"},
        {"--project p.sounderplan --length 30",
         "размеры, уровни и размещение помещений берутся из файла проекта; с --project они не "
         "задаются"},
        {"--mounting wall --project p.sounderplan",
         "размеры, уровни и размещение помещений берутся из файла проекта; с --project они не "
         "задаются"},
        {"--summary s.csv", "--summary записывает сводку проекта и задаётся только с --project"},
        {"--project p.sounderplan --summary s.txt",
         "вид сводки задаётся расширением файла: .csv или .xlsx"},
        {"--project", "у параметра «--project» нет значения"},
        {"--project=", "у параметра «--project» пустое имя файла"},
    };
    for (const auto& c : cases) {
        expectUsageError(c.args, c.reason);
    }
}

TEST(CliProject, SummaryAndReportAreWrittenWhateverTheRooms) {
    const std::string dir = freshFolder();
    const std::string project = writeProject(dir, {kSmallProject[0], kNoNumberRoom, kMessageRoom});
    const Result r =
        run("--project " + project + " --summary " + dir + "/s.csv --report " + dir + "/r.pdf");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(stderrText(), "");
    // The room with no readable width has neither a count nor an area, but the message room keeps
    // its area of 30 × 12 = 360. The total is therefore 360 + 360 = 720 m², with 55 sounders and
    // two rooms without a layout.
    EXPECT_EQ(fileText(dir + "/s.csv"),
              "\xEF\xBB\xBF№;Помещение;\"Длина, м\";\"Ширина, м\";\"Высота подвеса, м\";"
              "\"Уровень шума, дБ\";\"Звуковое давление 0°, дБ\";\"Звуковое давление 90°, дБ\";"
              "Размещение;Количество оповещателей;\"Запас, дБ\";Результат расчёта;\"Площадь, "
              "м²\"\r\n"
              "1;Кабинет 101;30;12;4;70;100;88;Потолочное;55;\"0,4\";\"Количество оповещателей - "
              "55. Радиус зоны - 1,88м.\";360\r\n"
              "2;Склад;30;1=2;4;70;100;88;Потолочное;;;«1=2» не является допустимым числом;\r\n"
              "3;Цех;30;12;4;95;100;88;Потолочное;;;В данных условиях оповещение реализовать не "
              "возможно. Увеличте мощность оповещателя.;360\r\n"
              ";Итого;;;;;;;;55;;\"Помещений: 3, из них без расстановки: 2\";720\r\n");
    // The summary's rows as the page shows them, then each room's pages.
    const std::string text = commandOutput("pdftotext -layout '" + dir + "/r.pdf' -");
    // Each step is searched for after the end of the one before, so the list fixes the order on
    // the pages and not just the presence of the texts. In pdftotext's output \f stands at each
    // page break: the summary fills page 1, the first room pages 2 and 3, the other two a page
    // each.
    std::size_t at = 0;
    for (const char* step :
         {"Корпус 2", "Дата расчёта: ", R"(\n +1 +Кабинет 101 +Потолочное +55 +0,4 +Количество)",
          R"(\n +2 +Склад +Потолочное +«1=2» не является допустимым числом)",
          R"(\n +3 +Цех +Потолочное +В данных условиях)",
          R"(\n +Итого +55 +Помещений: 3, из них без расстановки:)", "Страница 1 из 5",
          R"(\f1\. Кабинет 101\n)", "Количество оповещателей - 55\\.", "Страница 2 из 5",
          "Координаты оповещателей \\(продолжение\\)", R"(\n *33 +28,64 +6\n)", "Страница 3 из 5",
          R"(\f2\. Склад\n)", "Ошибка: «1=2» не является допустимым числом", "Страница 4 из 5",
          R"(\f3\. Цех\n)", "В данных условиях оповещение", "Страница 5 из 5"}) {
        std::smatch found;
        // Kept in a variable because the match holds iterators into it and is read after the
        // search.
        const std::string rest = text.substr(at);
        ASSERT_TRUE(std::regex_search(rest, found, std::regex(step)))
            << "no «" << step << "» after offset " << at << " of\n"
            << text;
        // The position counts from the start of rest, so it is added to the offset already
        // reached. The length moves past the match, so the next step cannot find the same text
        // again.
        at += static_cast<std::size_t>(found.position(0) + found.length(0));
    }

    EXPECT_EQ(run("--project " + project + " --summary " + dir + "/s.xlsx").code, 2);
    const std::string facts =
        commandOutput(std::string(SP_PYTHON) + " " + SP_READ_BACK + " xlsx '" + dir + "/s.xlsx'");
    // The rooms are in rows 2 to 4 below the header and the total is in row 5. Column J holds the
    // count and L the outcome, as in the CSV above. The counts must be numeric cells.
    for (const std::string fact :
         {"SHEET\tСводка\tA2", "CELL\tСводка\tB2\ts\tКабинет 101", "CELL\tСводка\tJ2\tn\t55.0\t0",
          "CELL\tСводка\tL3\ts\t«1=2» не является допустимым числом",
          "CELL\tСводка\tJ5\tn\t55.0\t0", "CELL\tПроект\tB1\ts\tКорпус 2"}) {
        EXPECT_NE(facts.find(fact), std::string::npos) << fact << "\n" << facts;
    }
}

// With --economical the summary has the economical layouts' columns after
// the others, each room's count as the text output gives it and the total
// their sum; read back by the project's own CSV reader and by openpyxl.
TEST(CliProject, EconomicalSummaryHasTheEconomicalColumns) {
    const std::string dir = freshFolder();
    const std::string project =
        writeProject(dir, {kSmallProject[0], kMessageRoom, kSmallProject[1]});
    // The text output supplies the expected counts, so the test holds no number of sounders of its
    // own. The message room stands between the two layouts, which shows that an empty field does
    // not shift the others.
    const Result text = run("--project " + project + " --economical");
    ASSERT_EQ(text.code, 1) << stderrText();
    // The text output's last field: each room's economical count.
    std::vector<std::string> counts;
    std::istringstream lines(text.out);
    for (std::string line; std::getline(lines, line);) {
        // The count follows the last tab of each line. For the message room nothing follows it,
        // which gives an empty string. The fourth line is the total.
        counts.push_back(line.substr(line.rfind('\t') + 1));
    }
    ASSERT_EQ(counts.size(), 4u) << text.out;
    EXPECT_EQ(counts[1], "");
    const int total = std::stoi(counts[0]) + std::stoi(counts[2]);
    EXPECT_EQ(counts[3], std::to_string(total));

    ASSERT_EQ(run("--project " + project + " --economical --summary " + dir + "/s.csv").code, 1);
    const std::string csv = fileText(dir + "/s.csv");
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    // The three bytes of the byte order mark are cut off, as they would otherwise become part of
    // the first field. The reader is given a view into csv, which therefore has to stay alive and
    // unchanged.
    sp::CsvReader reader(std::string_view(csv).substr(3), ';');
    sp::CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    // Twelve columns, the two economical ones at the indexes 12 and 13, and the area at 14.
    ASSERT_EQ(record.fields.size(), 15u);  // the area last
    EXPECT_EQ(record.fields[12], "Экономный вариант, шт.");
    EXPECT_EQ(record.fields[13], "Запас экономного варианта, дБ");
    for (std::size_t room = 0; room < 3; ++room) {
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.fields[12], counts[room]) << room;
        // A margin for each room laid out, none for the room without.
        const std::optional<double> margin =
            sp::parseReal(record.fields[13], sp::NumberFormat{","});
        EXPECT_EQ(margin.has_value(), room != 1) << record.fields[13];
    }
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fields[1], "Итого");
    EXPECT_EQ(record.fields[12], std::to_string(total));
    EXPECT_FALSE(reader.next(record));

    ASSERT_EQ(run("--project " + project + " --economical --summary " + dir + "/s.xlsx").code, 1);
    const std::string facts =
        commandOutput(std::string(SP_PYTHON) + " " + SP_READ_BACK + " xlsx '" + dir + "/s.xlsx'");
    // M and N are the thirteenth and fourteenth columns. The rooms are in rows 2, 3 and 4 and the
    // total in row 5. The reader prints whole numbers with ".0".
    for (const std::string& fact :
         std::vector<std::string>{"CELL\tСводка\tM1\ts\tЭкономный вариант, шт.",
                                  "CELL\tСводка\tN1\ts\tЗапас экономного варианта, дБ",
                                  "CELL\tСводка\tM2\tn\t" + counts[0] + ".0\t0",
                                  "CELL\tСводка\tM4\tn\t" + counts[2] + ".0\t0",
                                  "CELL\tСводка\tM5\tn\t" + std::to_string(total) + ".0\t0"}) {
        EXPECT_NE(facts.find(fact), std::string::npos) << fact << "\n" << facts;
    }
    // The message room's cell is absent from the sheet, so the reader has no fact for it. A zero
    // there would read as a layout without sounders.
    EXPECT_EQ(facts.find("CELL\tСводка\tM3\t"), std::string::npos) << facts;

    // Without --economical the summary has its twelve columns and the area.
    ASSERT_EQ(run("--project " + project + " --summary " + dir + "/p.csv").code, 1);
    const std::string plain = fileText(dir + "/p.csv");
    sp::CsvReader plainReader(std::string_view(plain).substr(3), ';');
    ASSERT_TRUE(plainReader.next(record));
    EXPECT_EQ(record.fields.size(), 13u);
}

// The project's details from its file: the title block on the report's
// first page, the code in every footer; each room's plan under its name.
TEST(CliProject, ReportShowsTheProjectsDetails) {
    const std::string dir = freshFolder();
    QJsonObject file =
        QJsonDocument::fromJson(QByteArray::fromStdString(projectFile("Корпус 2", kSmallProject)))
            .object();
    // The details are added to the parsed project and the whole is written again, since
    // projectFile() makes files without them. The name of the file differs from the one
    // writeProject() uses.
    file.insert("details", QJsonObject{{"object", "Школа № 5"},
                                       {"designer", "Иванов"},
                                       {"checker", "Петров"},
                                       {"code", "24-017-СО"},
                                       {"stage", "Р"}});
    const std::string project = dir + "/details.sounderplan";
    std::ofstream(project, std::ios::binary) << QJsonDocument(file).toJson().toStdString();
    ASSERT_EQ(run("--project " + project + " --report " + dir + "/r.pdf").code, 0);
    const std::string text = commandOutput("pdftotext -layout '" + dir + "/r.pdf' -");
    // The text up to the first page break. The title block is looked for here alone, so its
    // appearance on a later page would not count.
    const std::string first = text.substr(0, text.find('\f'));
    std::smatch count;
    ASSERT_TRUE(std::regex_search(first, count, std::regex("Страница 1 из (\\d+)"))) << first;
    // The number of pages is read from the footer instead of being fixed in the test. It then has
    // to agree with the title block's number of sheets and with the count of the codes further
    // down.
    const std::string pages = count[1];
    for (const std::string& step :
         {std::string("Сводка расчёта по помещениям"), std::string(R"(\n +Итого +59)"),
          std::string(R"(\n *Разраб\. +Иванов +\d\d\.\d\d\.\d{4})"),
          std::string(R"(\n *Пров\. +Петров\n)"), std::string("Стадия +Лист +Листов"),
          R"(\n.* Р +1 +)" + pages + R"(\n)"}) {
        EXPECT_TRUE(std::regex_search(first, std::regex(step))) << step << "\n" << first;
    }
    EXPECT_NE(first.find("Школа № 5"), std::string::npos) << first;
    int codes = 0;
    // Moving on by one byte after a hit is enough to keep find from giving the same place again.
    for (std::size_t at = 0; (at = text.find("24-017-СО", at)) != std::string::npos; ++at) {
        ++codes;
    }
    EXPECT_EQ(codes, std::stoi(pages) + 1) << "the block's code and every footer's";
    // Each room's pages: its heading, then its name again over its plan,
    // then its table.
    for (const std::string room : {"1. Кабинет 101", "2. Коридор"}) {
        const std::size_t heading = text.find("\f" + room + "\n");
        ASSERT_NE(heading, std::string::npos) << room;
        // substr(3) drops "1. " and leaves the bare name. The search starts behind the heading,
        // whose length is that of the text plus the page break before it and the line end after
        // it. Otherwise the name inside the heading itself would be found.
        const std::size_t caption = text.find(room.substr(3) + "\n", heading + room.size() + 2);
        ASSERT_NE(caption, std::string::npos) << room;
        EXPECT_LT(caption, text.find("Координаты оповещателей", heading)) << room;
    }
}

TEST(CliProject, AnUnwritableSummaryExitsWithThreeAndTheReportIsWritten) {
    const std::string dir = freshFolder();
    const std::string project = writeProject(dir, kSmallProject);
    const std::string summary = dir + "/missing/s.xlsx";
    // Both files are asked for in one call and the first cannot be written. The exit code is 3,
    // but the report is still made and stdout is what the project prints without any files.
    const Result r =
        run("--project " + project + " --summary " + summary + " --report " + dir + "/r.pdf");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(stderrText(), "sounderplan-cli: Не удалось сохранить файл «" + summary +
                                "»: папка не существует.\n");
    EXPECT_EQ(r.out, run("--project " + project).out);
    EXPECT_EQ(fileText(dir + "/r.pdf").substr(0, 5), "%PDF-");
}

// --- Economical layout -------------------------------------------------------

// The worked ceiling room: 55 sounders specified, required level 85 dB.
const std::string kWorkedRoom =
    "--length 30 --width 12 --height 4 --noise 70 --level0 100 "
    "--level90 88 ";
// The noise of 70 dB and the 15 dB above it that the survey names as the requirement.
constexpr double kWorkedRequired = 85;

// A ceiling sounder's level at the horizontal distance r on the listening
// plane of the worked room, written out here rather than taken from the
// program: 100 dB on the axis at 1 m, 12 dB less at 90° and linearly
// between, 20 lg of the slant distance from 2,5 m below.
double workedLevel(double r) {
    // Right under the sounder the angle is 0 and the level is 100 - 20 lg 2,5 = 92,0 dB. At r =
    // 2,5 the angle is 45°, which costs 6 dB, and the slant distance of 3,54 m costs 11,0, which
    // leaves 83,0, already below the required 85.
    constexpr double drop = 4 - 1.5;
    const double degrees = std::atan2(r, drop) * 180 / std::numbers::pi;
    return 100 - degrees * 12 / 90 - 20 * std::log10(std::hypot(r, drop));
}

// The highest single level at (x, y) from the rows [n, x, y] of the JSON.
double workedHighest(const QJsonArray& rows, double x, double y) {
    // Levels are compared one by one and not summed, as the requirement is on the single level.
    // Starting from minus infinity, an empty layout would give a level that meets no requirement.
    double highest = -std::numeric_limits<double>::infinity();
    for (const QJsonValue& row : rows) {
        const QJsonArray r = row.toArray();
        highest =
            std::max(highest, workedLevel(std::hypot(x - r[1].toDouble(), y - r[2].toDouble())));
    }
    return highest;
}

TEST(CliEconomical, WorkedRoomsAlternativeCoversItByAnIndependentLevel) {
    const Result r = run(kWorkedRoom + "--economical --format json");
    ASSERT_EQ(r.code, 0);
    const QJsonObject economical = jsonObject(r.out).value("economical").toObject();
    const QJsonArray rows = economical.value("rows").toArray();
    ASSERT_FALSE(rows.isEmpty()) << r.out;
    EXPECT_LT(rows.size(), jsonObject(r.out).value("rows").toArray().size());
    EXPECT_EQ(economical.value("count"), rows.size());
    // False means that the alternative is a layout of its own and not the specified one given
    // again, in line with the smaller count just above.
    EXPECT_EQ(economical.value("specified"), false);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        ASSERT_EQ(row.size(), 3) << "row " << i + 1;  // no direction for the ceiling
        EXPECT_EQ(row[0], i + 1);
        EXPECT_GE(row[1].toDouble(), 0) << "row " << i + 1;
        EXPECT_LE(row[1].toDouble(), 30) << "row " << i + 1;
        EXPECT_GE(row[2].toDouble(), 0) << "row " << i + 1;
        EXPECT_LE(row[2].toDouble(), 12) << "row " << i + 1;
    }
    const QJsonObject weakest = economical.value("weakest").toObject();
    const double margin = economical.value("margin").toDouble();
    EXPECT_GE(margin, 0);
    // Compared exactly: the margin must be the difference of the printed level and 85 to the last
    // bit, and not a rounded value.
    EXPECT_EQ(margin, weakest.value("level").toDouble() - kWorkedRequired);
    // The weakest level is the level the exact positions give there...
    EXPECT_NEAR(workedHighest(rows, weakest.value("x").toDouble(), weakest.value("y").toDouble()),
                weakest.value("level").toDouble(), 1e-9);
    // ...and no point of a 5 cm grid, the walls included, is below it.
    double lowest = std::numeric_limits<double>::infinity();
    // 600 steps of 0,05 m are the length of 30 m and 240 steps the width of 12 m, with both ends
    // included so that the walls are sampled.
    for (int i = 0; i <= 600; ++i) {
        for (int j = 0; j <= 240; ++j) {
            lowest = std::min(lowest, workedHighest(rows, i * 0.05, j * 0.05));
        }
    }
    // The two bounds work together. No grid point may be lower than the reported weakest level,
    // with 1e-9 for rounding, and the lowest one must come within 0,05 dB of it. A reported level
    // that was too low would pass the first and fail the second.
    EXPECT_GE(lowest, weakest.value("level").toDouble() - 1e-9);
    EXPECT_LT(lowest, weakest.value("level").toDouble() + 0.05);
}

// A margin of 3 dB on a long wall room whose two facing end sounders have
// more to spare: one sounder keeps it. The worked ceiling room has no layout
// of at most its 55 sounders with 3 dB to spare, and says so.
TEST(CliEconomical, SafetyMarginIsKeptOrTheSpecifiedLayoutSaysSo) {
    const Result wall =
        run("--length 40,3 --width 15,6 --height 5,7 --noise 54 --level0 101 --level90 101 "
            "--mounting wall --economical --margin 3 --format json");
    ASSERT_EQ(wall.code, 0);
    const QJsonObject economical = jsonObject(wall.out).value("economical").toObject();
    EXPECT_EQ(economical.value("specified"), false);
    EXPECT_LT(economical.value("count").toInt(),
              jsonObject(wall.out).value("rows").toArray().size());
    EXPECT_GE(economical.value("margin").toDouble(), 3);
    // Noise of 54 dB plus 15 makes 69 required, and with the margin 72. The weakest point is held
    // to that sum directly, besides the margin that the tool states for itself.
    EXPECT_GE(economical.value("weakest").toObject().value("level").toDouble(), 54 + 15 + 3);

    const Result worked = run(kWorkedRoom + "--economical --margin 3");
    // A margin that cannot be kept is no failure: the exit code is 0 and the alternative is the
    // specified layout of 55, shown with the 0,4 dB it really has. The same holds for the margin
    // of 10 below, the upper end of the range.
    ASSERT_EQ(worked.code, 0);
    EXPECT_NE(worked.out.find("\n\nЭкономный вариант: 55 оповещателей (по расчёту 55), запас "
                              "0,4 дБ; меньшее количество не доказано\n"),
              std::string::npos)
        << worked.out;
    // The margin reads with either separator.
    EXPECT_EQ(run(kWorkedRoom + "--economical --margin=0,5").out,
              run(kWorkedRoom + "--economical --margin 0.5").out);
    // Shows that the margin has an effect at all. Without this line the equalities around it would
    // hold for a tool that ignored the option.
    EXPECT_NE(run(kWorkedRoom + "--economical --margin 0,5").out,
              run(kWorkedRoom + "--economical").out);
    EXPECT_EQ(run(kWorkedRoom + "--economical --margin 0").out,
              run(kWorkedRoom + "--economical").out);
    EXPECT_EQ(run(kWorkedRoom + "--economical --margin 10").code, 0);
}

// A wall sounder stands on the wall it points away from.
TEST(CliEconomical, WallRowsCarryTheDirectionOfTheAxis) {
    const std::string room = "--length 30,5 --width 23,5 --mounting wall --economical ";
    const QJsonObject economical =
        jsonObject(run(room + "--format json").out).value("economical").toObject();
    const QJsonArray rows = economical.value("rows").toArray();
    ASSERT_FALSE(rows.isEmpty());
    const Result text = run(room);
    ASSERT_EQ(text.code, 0);
    // The search text begins with a line end and the + 1 steps over it, so the tail starts at the
    // status line of the alternative.
    const std::string tail = text.out.substr(text.out.find("\nЭкономный вариант: ") + 1);
    std::istringstream lines(tail);
    std::string line;
    std::getline(lines, line);  // the status line
    for (const QJsonValue& value : rows) {
        const QJsonArray row = value.toArray();
        ASSERT_EQ(row.size(), 4);
        const double x = row[1].toDouble();
        const double y = row[2].toDouble();
        const std::string axis = row[3].toString().toStdString();
        // A sounder at x = 0 points along +x into the room, one at x = 30.5 along -x, and likewise
        // for y. 30.5 and 23.5 are exact as doubles, so the positions can be compared with ==.
        const std::map<std::string, bool> onItsWall{
            {"+x", x == 0}, {"-x", x == 30.5}, {"+y", y == 0}, {"-y", y == 23.5}};
        ASSERT_TRUE(onItsWall.contains(axis)) << axis;
        EXPECT_TRUE(onItsWall.at(axis)) << axis << " at " << x << ", " << y;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_TRUE(line.ends_with("\t" + axis)) << line;
        // Three tabs make four fields: the number, x, y and the axis. Lines of the specified
        // layout have no axis, so this also shows that the right section is being read.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST(CliEconomical, NothingWithoutALayout) {
    EXPECT_EQ(jsonLines(run("--economical --format json --length 0").out),
              std::vector{canonical(R"({"status": "Значение длины помещения должно быть)"
                                    R"( положительно", "rows": [["1", "", ""]], "code": 1,)"
                                    R"( "error": null, "economical": null})")});
    // With a message neither the survey nor the alternative is printed, and the output is that of
    // the plain run. The same holds below for a field that is no number. In JSON the key stays,
    // with null as its value.
    const Result text = run("--economical --check --length 0");
    EXPECT_EQ(text.code, 1);
    EXPECT_EQ(text.out, run("--length 0").out);
    EXPECT_EQ(run("--economical --width 5=").out, run("--width 5=").out);
}

TEST(CliEconomical, BatchGivesEachLineItsAlternative) {
    const Result r = run("--batch --economical --margin 0,5",
                         "30\t12\t4\t70\t100\t88\tceiling\n0\t3\t2,6\t60\t98\t90\tceiling\n"
                         "5,5\t3\t2,6\t60\t98\t90\twall\n");
    ASSERT_EQ(r.code, 0);
    const std::vector<std::string> lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    const QJsonObject ceiling = jsonObject(lines[0]).value("economical").toObject();
    // The batch line holds the fields of kWorkedRoom, so the object must be equal to that of the
    // single run with the same margin, positions included.
    EXPECT_EQ(ceiling, jsonObject(run(kWorkedRoom + "--economical --margin 0,5 --format json").out)
                           .value("economical")
                           .toObject());
    EXPECT_EQ(ceiling.value("specified"), false);
    EXPECT_GE(ceiling.value("margin").toDouble(), 0.5);
    EXPECT_TRUE(jsonObject(lines[1]).value("economical").isNull());
    const QJsonObject wall = jsonObject(lines[2]).value("economical").toObject();
    // A wall room in the same batch has rows of four, with the axis, although the line before it
    // ended in a message.
    EXPECT_EQ(wall.value("rows").toArray().first().toArray().size(), 4);
}

// The status line and the positions in the desktop's numbers, each position
// the JSON's to 0,01 m.
TEST_P(CliLocale, EconomicalTextFollowsTheLocale) {
    const auto& c = GetParam();
    const Result json = run(kWorkedRoom + "--economical --format json", "", c.locale);
    const QJsonObject economical = jsonObject(json.out).value("economical").toObject();
    const QJsonArray rows = economical.value("rows").toArray();
    const Result text = run(kWorkedRoom + "--economical --check", "", c.locale);
    ASSERT_EQ(text.code, 0);
    // The expected separator is taken from the radius in the case's status line, 6,02 or 6.02. The
    // other one must not occur in any row.
    const std::string separator =
        std::string(c.status).find("6,02") != std::string::npos ? "," : ".";
    const std::string other = separator == "," ? "." : ",";
    const auto start = text.out.find("\n\nЭкономный вариант: ");
    ASSERT_NE(start, std::string::npos) << text.out;
    EXPECT_GT(start, text.out.find("Проверка покрытия"));  // after the survey
    // The + 2 skips the line end of the text before and the blank line that sets the section
    // apart.
    std::istringstream lines(text.out.substr(start + 2));
    std::string line;
    std::getline(lines, line);
    // The expected text is put together from whole numbers, so no locale touches it. A margin of
    // 1.27 becomes 1.3, then "1", the separator and "3". A margin of 2 gives "2,0" at first and
    // loses the last two characters below. The scheme relies on a margin that is not negative.
    const double shown = std::round(economical.value("margin").toDouble() * 10) / 10;
    std::string margin = std::to_string(static_cast<int>(shown)) + separator +
                         std::to_string(static_cast<int>(std::round(shown * 10)) % 10);
    if (margin.ends_with(separator + "0")) {
        margin.resize(margin.size() - 2);
    }
    EXPECT_EQ(line, "Экономный вариант: " + std::to_string(rows.size()) +
                        " оповещателей (по расчёту 55), запас " + margin + " дБ");
    for (const QJsonValue& value : rows) {
        const QJsonArray row = value.toArray();
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.find(other), std::string::npos) << line;
        std::string plain = line;
        std::replace(plain.begin(), plain.end(), separator[0], '.');
        std::istringstream fields(plain);
        int n = 0;
        double x = 0;
        double y = 0;
        fields >> n >> x >> y;
        EXPECT_EQ(n, row[0].toInt());
        // The text shows two decimals, so it may differ from the JSON by half a unit of the last
        // one, 0,005. The 1e-9 covers the rounding of the doubles themselves.
        EXPECT_NEAR(x, row[1].toDouble(), 0.005 + 1e-9) << line;
        EXPECT_NEAR(y, row[2].toDouble(), 0.005 + 1e-9) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// A room of one sounder cannot do with fewer: the alternative is the
// specified layout, and says so.
TEST(CliEconomical, OneSounderIsTheSpecifiedLayoutAndSaysSo) {
    const Result text = run("--economical");
    EXPECT_EQ(text.code, 0);
    // The whole output is fixed: the layout, a blank line, the alternative's status with the word
    // for a single sounder, and the same position once more. The margin of 6,3 is the one that
    // --check gives for this room.
    EXPECT_EQ(text.out,
              "Количество оповещателей - 1. Радиус зоны - 5,66м.\n1\t2,75\t1,5\n\n"
              "Экономный вариант: 1 оповещатель (по расчёту 1), запас 6,3 дБ; меньшее "
              "количество не доказано\n1\t2,75\t1,5\n");
    const QJsonObject economical =
        jsonObject(run("--economical --format json").out).value("economical").toObject();
    EXPECT_EQ(economical.value("specified"), true);
    const QJsonArray row{1, 2.75, 1.5};
    // One row: a braced QJsonArray alone would be taken for a copy by Clang.
    EXPECT_EQ(economical.value("rows"), QJsonArray{QJsonValue(row)});
}

// Whether a report's text holds the economical section: its heading on a
// page of its own, its status line.
bool hasEconomicalSection(const std::string& text) {
    // Either sign is enough, because the function is used to show that a report has no such
    // section. A status line without its heading would count as one too.
    return text.find("\fЭкономный вариант\n") != std::string::npos ||
           text.find("Экономный вариант:") != std::string::npos;
}

// The report of a single room takes the economical layout from a page of its
// own: the status line and the rows that the tool prints; without
// --economical there is no such section.
TEST(CliEconomical, ReportHasTheSectionOnlyWhenAsked) {
    const std::string dir = freshFolder();
    struct Case {
        std::string room;
        std::string economical;
    };
    // One ceiling room and one wall room with a margin. The texts end in a blank, as the further
    // options are appended to them directly.
    for (const auto& [room, economical] :
         {Case{kWorkedRoom, "--economical "},
          Case{"--length 30,5 --width 23,5 --mounting wall ", "--economical --margin 0,5 "}}) {
        const Result with = run(room + economical + "--report " + dir + "/e.pdf");
        ASSERT_EQ(with.code, 0) << room;
        const auto printed = with.out.find("\n\nЭкономный вариант: ");
        ASSERT_NE(printed, std::string::npos) << with.out;
        std::istringstream lines(with.out.substr(printed + 2));
        std::string status;
        std::getline(lines, status);
        const std::string text = commandOutput("pdftotext -layout '" + dir + "/e.pdf' -");
        const auto section = text.find("\fЭкономный вариант\n");
        ASSERT_NE(section, std::string::npos) << text;
        // The + 1 leaves out the page break in front of the heading. pdftotext -layout pads the
        // columns with blanks, so the comparisons below are made on the collapsed text, with
        // single blanks between the words.
        const std::string shown = collapsed(text.substr(section + 1));
        EXPECT_TRUE(shown.starts_with(" Экономный вариант " + status + " ")) << shown;
        int rows = 0;
        for (std::string line; std::getline(lines, line); ++rows) {
            // The number and the position; a wall sounder's axis is not in
            // the table.
            std::istringstream fields(line);
            std::string n;
            std::string x;
            std::string y;
            std::getline(fields, n, '\t');
            std::getline(fields, x, '\t');
            std::getline(fields, y, '\t');
            // The blanks around the row keep sounder 1 from being found inside the row of sounder
            // 11, and a coordinate from matching the beginning of a longer one.
            EXPECT_NE(shown.find(" " + n + " " + x + " " + y + " "), std::string::npos)
                << room << "\nrow " << line;
        }
        EXPECT_GT(rows, 1) << with.out;

        ASSERT_EQ(run(room + "--report " + dir + "/p.pdf").code, 0);
        const std::string plain = commandOutput("pdftotext -layout '" + dir + "/p.pdf' -");
        EXPECT_FALSE(hasEconomicalSection(plain)) << plain;
        // A page break stands for each page, so fewer of them mean that the section added pages
        // instead of filling room on the ones already there.
        EXPECT_LT(std::count(plain.begin(), plain.end(), '\f'),
                  std::count(text.begin(), text.end(), '\f'));
    }
}

// A project's report with --economical: each room's economical section
// follows the room's own pages, before the next room's, with the status line
// that the room's economical run prints; the summary has the economical
// columns. Without --economical there are neither.
TEST(CliEconomical, ProjectReportHasEachRoomsSectionAfterItsPages) {
    const std::string dir = freshFolder();
    const std::string project = writeProject(dir, kSmallProject);
    ASSERT_EQ(run("--project " + project + " --economical --report " + dir + "/r.pdf").code, 0);
    const std::string text = commandOutput("pdftotext -layout '" + dir + "/r.pdf' -");
    // The text before the first page break is the summary page, where the heading of the
    // economical column is looked for.
    const std::string summary = text.substr(0, text.find('\f'));
    EXPECT_NE(summary.find("экономного"), std::string::npos) << summary;
    std::size_t at = 0;
    for (std::size_t i = 0; i < kSmallProject.size(); ++i) {
        const ProjectRoom& room = kSmallProject[i];
        // The search goes on from the section of the room before, so the headings are found in the
        // order of the rooms and the number in the summary table is passed over.
        const std::size_t heading = text.find(std::to_string(i + 1) + ". " + room.name, at);
        ASSERT_NE(heading, std::string::npos) << room.name;
        const std::size_t section = text.find("\fЭкономный вариант\n", heading);
        ASSERT_NE(section, std::string::npos) << room.name;
        // The last room has no heading after it to compare with. For the others the section must
        // begin before the next number, i + 2, as the rooms are counted from 1.
        if (i + 1 < kSmallProject.size()) {
            EXPECT_LT(section, text.find(std::to_string(i + 2) + ". ", heading)) << room.name;
        }
        // The room's own economical run prints the status line shown there.
        const auto& f = room.fields;
        // The same room as a call of its own. Its fields go into the command without quotes, which
        // works because those of kSmallProject hold no blanks and nothing special to the shell.
        const Result alone = run("--length " + f[0] + " --width " + f[1] + " --height " + f[2] +
                                 " --noise " + f[3] + " --level0 " + f[4] + " --level90 " + f[5] +
                                 " --mounting " + room.mounting + " --economical");
        const auto printed = alone.out.find("\n\nЭкономный вариант: ");
        ASSERT_NE(printed, std::string::npos) << alone.out;
        // The status line runs from behind the two line ends to the next one, and the length given
        // to substr is the difference of the two places.
        const std::string status =
            alone.out.substr(printed + 2, alone.out.find('\n', printed + 2) - printed - 2);
        EXPECT_NE(collapsed(text.substr(section)).find(status), std::string::npos) << status;
        at = section;
    }
    // A room that falls short is told that the economical layout exists.
    EXPECT_NE(text.find("Экономный вариант даёт расстановку"), std::string::npos);

    ASSERT_EQ(run("--project " + project + " --report " + dir + "/p.pdf").code, 0);
    const std::string plain = commandOutput("pdftotext -layout '" + dir + "/p.pdf' -");
    EXPECT_FALSE(hasEconomicalSection(plain)) << plain;
    EXPECT_EQ(plain.substr(0, plain.find('\f')).find("экономного"), std::string::npos);
}

// The economical layout's drawing, read back by ezdxf: a sounder where each
// printed row of the alternative puts it, and one zone contour each, a
// corner sounder's from the wall it faces. Without a layout the file is the
// run's own plan.
TEST(CliEconomical, EconomicalPlanIsTheAlternativesDrawing) {
    const std::string dir = freshFolder();
    const Result r =
        run("--length 30,5 --width 23,5 --mounting wall --economical --plan " + dir +
            "/s.dxf --economical-plan " + dir + "/e.dxf --economical-plan " + dir + "/e.png");
    ASSERT_EQ(r.code, 0) << stderrText();
    // The last --economical-plan counts, as with every option.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"e.png", "s.dxf"}));
    // The call above wrote e.png in place of e.dxf, so the drawing needs a run of its own. The
    // specified layout's s.dxf is already there from that call.
    ASSERT_EQ(run("--length 30,5 --width 23,5 --mounting wall --economical --economical-plan " +
                  dir + "/e.dxf")
                  .code,
              0);
    const auto printed = r.out.find("\nЭкономный вариант: ");
    ASSERT_NE(printed, std::string::npos) << r.out;
    std::istringstream lines(r.out.substr(printed + 1));
    std::string status;
    std::getline(lines, status);
    std::vector<std::array<std::string, 2>> rows;
    // The number is read just to get past it, and the axis after the two coordinates is left
    // unread. The coordinates stay texts and are turned into numbers where they are compared.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string n;
        std::array<std::string, 2> at;
        std::getline(fields, n, '\t');
        std::getline(fields, at[0], '\t');
        std::getline(fields, at[1], '\t');
        rows.push_back(at);
    }
    // Gives three things from one drawing: the insertion points in the order of the file, the
    // number of polylines on the layer ZONES, and the long text on the layer ROOM. That layer can
    // hold other texts too. The limit of 20 is in bytes, of which a Cyrillic letter takes two.
    const auto readBack = [&](const std::string& name) {
        std::vector<std::array<std::string, 2>> inserts;
        int zones = 0;
        std::string title;
        std::istringstream out(commandOutput(std::string(SP_PYTHON) + " " + SP_READ_BACK +
                                             " dxf '" + dir + "/" + name + "'"));
        for (std::string line; std::getline(out, line);) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '\t');) {
                f.push_back(field);
            }
            if (f[0] == "INSERT") {
                inserts.push_back({f[3], f[4]});
            } else if (f[0] == "POLY" && f[1] == "ZONES") {
                ++zones;
            } else if (f[0] == "TEXT" && f[1] == "ROOM" && f.size() > 5 && f[5].size() > 20) {
                title = f[5];
            }
        }
        return std::tuple{inserts, zones, title};
    };
    const auto [inserts, zones, title] = readBack("e.dxf");
    EXPECT_EQ(title, status);
    // Either separator; the reader writes points.
    const auto value = [](std::string text) {
        std::replace(text.begin(), text.end(), ',', '.');
        // Starting from NaN makes text that is no number fail the comparison, since NaN is not
        // even equal to itself. Starting from 0 could match a sounder that stands at 0.
        double v = std::nan("");
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    ASSERT_EQ(inserts.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(value(inserts[i][0]), value(rows[i][0])) << "row " << i + 1;
        EXPECT_EQ(value(inserts[i][1]), value(rows[i][1])) << "row " << i + 1;
    }
    // Two of the nine stand in corners; the run's plan opens its corner
    // sounders from both walls.
    EXPECT_EQ(zones, static_cast<int>(rows.size()));
    const auto [runInserts, runZones, runTitle] = readBack("s.dxf");
    // The drawing of the specified layout has more sounders and another title, which rules out
    // that both options wrote the same plan.
    EXPECT_GT(runInserts.size(), inserts.size());
    EXPECT_NE(runTitle, title);

    // A run without a layout: the run's plan, as --plan writes it.
    ASSERT_EQ(
        run("--length 0 --economical --plan " + dir + "/m.png --economical-plan " + dir + "/me.png")
            .code,
        1);
    EXPECT_EQ(fileText(dir + "/me.png"), fileText(dir + "/m.png"));
}

TEST(CliProject, EconomicalRoomsAreWhatBatchGives) {
    const std::string dir = freshFolder();
    const std::vector<ProjectRoom> rooms{kSmallProject[0], kSmallProject[1], kMessageRoom,
                                         kNoNumberRoom};
    const std::string project = writeProject(dir, rooms);
    // The same rooms through --batch are the measure, as in RoomsAreWhatBatchGives. They cover two
    // layouts, a message and a field that is no number, and here only the economical part is
    // compared.
    const std::vector<std::string> batch =
        jsonLines(run("--batch --economical --margin 0,5", batchInput(rooms)).out);
    const QJsonArray json =
        jsonObject(run("--project " + project + " --economical --margin 0,5 --format json").out)
            .value("rooms")
            .toArray();
    ASSERT_EQ(json.size(), 4);
    ASSERT_EQ(batch.size(), 4u);
    std::vector<std::string> counts;
    int total = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QJsonValue economical = json[i].toObject().value("economical");
        EXPECT_EQ(economical, jsonObject(batch[static_cast<std::size_t>(i)]).value("economical"))
            << "room " << i + 1;
        // A null becomes an empty object here and its count 0, so a room without a layout adds
        // nothing to the total. Its expected text is empty and not "0".
        const int count = economical.toObject().value("count").toInt();
        counts.push_back(economical.isNull() ? "" : std::to_string(count));
        total += count;
    }
    EXPECT_TRUE(json[2].toObject().value("economical").isNull());
    const Result text = run("--project " + project + " --economical --margin 0,5 --check");
    std::istringstream lines(text.out);
    std::string line;
    for (const std::string& count : counts) {
        ASSERT_TRUE(std::getline(lines, line));
        // With --check and --economical a line has five fields: the name, the count, the outcome,
        // the margin and the economical count. The last is present even when empty, so the number
        // of tabs is the same for each room.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), count) << line;
    }
    ASSERT_TRUE(std::getline(lines, line));
    // The total fills the second field and the fifth, with the outcome and the margin left empty
    // between them, hence three tabs in a row. The first total comes from a run without
    // --economical, which shows that the option does not change the specified count.
    EXPECT_EQ(line,
              "Итого\t" +
                  std::to_string(jsonObject(run("--project " + project + " --format json").out)
                                     .value("total")
                                     .toInt()) +
                  "\t\t\t" + std::to_string(total));
}

}  // namespace
