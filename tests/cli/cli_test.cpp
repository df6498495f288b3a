// The command-line tool as a script sees it: its output, its exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Result {
    std::string out;
    int code = -1;
};

// Files of the running test, so that tests run in parallel keep apart.
std::string testFile(const char* suffix) {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // a case of a table
    return name + suffix;
}

// The environment that pins a desktop locale for the tool: a locale's name,
// or "mixed", an English desktop whose numbers follow Russian rules.
std::string localeEnvironment(const std::string& locale) {
    if (locale == "mixed") {
        return "env -u LC_ALL LANG=en_US.UTF-8 LC_NUMERIC=ru_RU.UTF-8 ";
    }
    return "env LC_ALL=" + locale + " ";
}

// Whether the machine has the locale: one it lacks leaves the tool in the C
// locale, where number text cannot go wrong, and the test would prove nothing.
bool localeGenerated(const std::string& locale) {
    const std::string numeric = locale == "mixed" ? "ru_RU.UTF-8" : locale;
    const bool there = std::setlocale(LC_NUMERIC, numeric.c_str()) != nullptr;
    std::setlocale(LC_NUMERIC, "C");
    return there;
}

// Runs the tool under a pinned locale; stderr goes to a file of the test.
Result run(const std::string& args, const std::string& input = "",
           const std::string& locale = "ru_RU.UTF-8") {
    Result r;
    if (!localeGenerated(locale)) {
        ADD_FAILURE() << "the locale " << locale << " is not generated (locale -a, ./dev test)";
        return r;
    }
    std::string command =
        localeEnvironment(locale) + SP_CLI_PATH + " " + args + " 2>" + testFile(".err");
    if (!input.empty()) {
        std::ofstream(testFile(".in")) << input;
        command += " <" + testFile(".in");
    } else {
        command += " </dev/null";
    }
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) {
        r.out.append(buf.data(), n);
    }
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty folder of the running test, for the files it writes.
std::string freshFolder() {
    const std::string folder = testFile(".files");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
}

std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string stderrText() {
    std::ifstream in(testFile(".err"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Cli, MessageRunPrintsStatusAndResetRowAndExitsWithOne) {
    const Result r = run("--length 0");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Значение длины помещения должно быть положительно\n1\t\t\n");
}

TEST(Cli, TextThatIsNoNumberExitsWithTwoAndNamesTheText) {
    const Result r = run("--width '5='");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "Подождите, идет расчёт...\n1\t\t\n");
    EXPECT_EQ(stderrText(), "«5=» не является допустимым числом\n");
}

TEST(Cli, JsonCarriesStatusRowsCodeAndError) {
    EXPECT_EQ(run("--format json --height 1,5").out,
              "{\"status\": \"Значение высоты подвеса должно быть более 1,5 м\", \"rows\": "
              "[[\"1\", \"\", \"\"]], \"code\": 1, \"error\": null}\n");
    EXPECT_EQ(run("--format=json --noise '\"x'").out,
              "{\"status\": \"Подождите, идет расчёт...\", \"rows\": [[\"1\", \"\", \"\"]], "
              "\"code\": 2, \"error\": \"«\\\"x» не является допустимым числом\"}\n");
}

TEST(Cli, BatchWritesOneObjectPerLine) {
    const Result r =
        run("--batch", "0\t3\t2,6\t60\t98\t90\tceiling\n5\t3\t2,6\t60\t98\t9=\twall\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "{\"status\": \"Значение длины помещения должно быть положительно\", \"rows\": "
              "[[\"1\", \"\", \"\"]], \"code\": 1, \"error\": null}\n"
              "{\"status\": \"Подождите, идет расчёт...\", \"rows\": [[\"1\", \"\", \"\"]], "
              "\"code\": 2, \"error\": \"«9=» не является допустимым числом\"}\n");
}

TEST(Cli, BatchReportsMalformedLinesAndGoesOn) {
    const Result r =
        run("--batch", "5\t3\n0\t3\t2,6\t60\t98\t90\tfloor\n0\t3\t2,6\t60\t98\t90\twall\n");
    EXPECT_EQ(r.code, 64);
    const std::string malformed =
        "{\"status\": null, \"rows\": [], \"code\": 64, \"error\": \"строка должна содержать "
        "семь полей через табуляцию, последнее — ceiling или wall\"}\n";
    EXPECT_EQ(r.out, malformed + malformed +
                         "{\"status\": \"Значение длины помещения должно быть положительно\", "
                         "\"rows\": [[\"1\", \"\", \"\"]], \"code\": 1, \"error\": null}\n");
}

TEST(Cli, WrongUsageExitsWith64) {
    for (const char* args : {"--bogus", "--length", "--mounting floor", "--format xml"}) {
        EXPECT_EQ(run(args).code, 64) << args;
    }
}

TEST(Cli, PlanFileTypeFollowsTheExtension) {
    const std::string dir = freshFolder();
    const Result r = run("--length 30 --width 12 --plan " + dir + "/a.svg --plan " + dir +
                         "/b.PDF --plan " + dir + "/c.png");
    // The last --plan counts, as with every option.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"c.png"});
    EXPECT_EQ(fileText(dir + "/c.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(run("--length 30 --width 12 --plan " + dir + "/b.PDF").code, 0);
    EXPECT_EQ(fileText(dir + "/b.PDF").substr(0, 5), "%PDF-");
    EXPECT_EQ(run("--length 30 --width 12 --mounting wall --plan " + dir + "/a.svg").code, 0);
    EXPECT_NE(fileText(dir + "/a.svg").find("<svg"), std::string::npos);
}

TEST(Cli, PlanWithAnotherExtensionIsAUsageErrorAndWritesNothing) {
    const std::string dir = freshFolder();
    EXPECT_EQ(run("--plan " + dir + "/plan.jpg").code, 64);
    EXPECT_EQ(run("--plan " + dir + "/plan").code, 64);
    EXPECT_EQ(run("--table ''").code, 64);
    EXPECT_TRUE(listing(dir).empty());
}

TEST(Cli, ReportAndTableFiles) {
    const std::string dir = freshFolder();
    const Result r =
        run("--length 30 --width 12 --report " + dir + "/r.pdf --table " + dir + "/t.csv");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(fileText(dir + "/r.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(fileText(dir + "/t.csv"),
              "\xEF\xBB\xBF;X, м;Y, м\r\n1;3,75;3\r\n2;11,25;3\r\n3;18,75;3\r\n4;26,25;3\r\n"
              "5;3,75;9\r\n6;11,25;9\r\n7;18,75;9\r\n8;26,25;9\r\n");
    // Where the decimal separator is a point, the list separator is a comma.
    EXPECT_EQ(run("--table " + dir + "/c.csv", "", "en_US.UTF-8").code, 0);
    EXPECT_EQ(fileText(dir + "/c.csv"), "\xEF\xBB\xBF,\"X, м\",\"Y, м\"\r\n1,2.75,1.5\r\n");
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
    for (const auto& [target, reason] : cases) {
        const Result r = run("--length 30 --width 12 --table " + target, "", "en_US.UTF-8");
        EXPECT_EQ(r.code, 3) << target;
        EXPECT_EQ(stderrText(),
                  "sounderplan-cli: Не удалось сохранить файл «" + target + "»: " + reason + ".\n");
        // The results were printed all the same.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                  "Количество оповещателей - 8. Радиус зоны - 5.66м.");
    }
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"nowhere.csv", "taken.csv"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/taken.csv"));
}

// Writing files starts Qt, which sets the C library's locale from the
// desktop; the output must not change with it.
struct LocaleCase {
    const char* name;
    const char* locale;
    const char* status;
};

class CliLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(CliLocale, FilesLeaveTheOutputAlone) {
    const auto& c = GetParam();
    const std::string room =
        "--length 24 --width 12 --height 3 --noise 65 --level0 105 "
        "--level90 95 ";
    const std::string dir = freshFolder();
    const std::string files =
        " --plan " + dir + "/p.pdf --report " + dir + "/r.pdf --table " + dir + "/t.csv";
    const Result text = run(room + "--check", "", c.locale);
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), c.status);
    EXPECT_NE(text.out.find("\n1\t4\t3\n"), std::string::npos) << text.out;
    EXPECT_EQ(run(room + "--check" + files, "", c.locale).out, text.out);

    const Result json = run(room + "--check --format json", "", c.locale);
    EXPECT_NE(json.out.find("\"level\": 82.5"), std::string::npos) << json.out;
    EXPECT_EQ(run(room + "--check --format json" + files, "", c.locale).out, json.out);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, CliLocale,
    testing::Values(
        LocaleCase{"russian", "ru_RU.UTF-8", "Количество оповещателей - 6. Радиус зоны - 6,02м."},
        LocaleCase{"german", "de_DE.UTF-8", "Количество оповещателей - 6. Радиус зоны - 6,02м."},
        LocaleCase{"english", "en_US.UTF-8", "Количество оповещателей - 6. Радиус зоны - 6.02м."},
        LocaleCase{"englishWithRussianNumbers", "mixed",
                   "Количество оповещателей - 6. Радиус зоны - 6,02м."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, NoFilesAfterAFieldThatIsNoNumber) {
    const std::string dir = freshFolder();
    const Result r = run("--width 5= --plan " + dir + "/p.png --report " + dir + "/r.pdf --table " +
                         dir + "/t.csv");
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(listing(dir).empty());
    EXPECT_NE(stderrText().find("файлы не записаны"), std::string::npos);
}

TEST(Cli, CheckAddsTheSurveyAfterTheNormalOutput) {
    const Result text = run("--check");
    EXPECT_EQ(text.code, 0);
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
    const std::string layout = run("--check --format json").out;
    EXPECT_NE(layout.find(", \"check\": {\"required\": 75, \"weakest\": {\"x\": 0, \"y\": 0, "
                          "\"level\": 81.29"),
              std::string::npos)
        << layout;
    EXPECT_NE(
        layout.find("\"shareBelow\": 0, \"loudest\": {\"x\": 2.75, \"y\": 1.5, \"level\": 97.17"),
        std::string::npos)
        << layout;
    EXPECT_EQ(run("--check --format json --length 0").out,
              "{\"status\": \"Значение длины помещения должно быть положительно\", \"rows\": "
              "[[\"1\", \"\", \"\"]], \"code\": 1, \"error\": null, \"check\": null}\n");
    EXPECT_NE(run("--check --batch", "5,5\t3\t2,6\t60\t98\t90\twall\n").out.find("\"check\": {"),
              std::string::npos);
}

TEST(Cli, HelpIsRussianAndExitsWithZero) {
    const Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Использование: sounderplan-cli"), std::string::npos);
}

}  // namespace
