// The command-line tool as a script sees it: its output, its exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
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
    return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
}

// Runs the tool under a pinned locale; stderr goes to a file of the test.
Result run(const std::string& args, const std::string& input = "",
           const std::string& locale = "ru_RU.UTF-8") {
    std::string command =
        "env LC_ALL=" + locale + " " + SP_CLI_PATH + " " + args + " 2>" + testFile(".err");
    if (!input.empty()) {
        std::ofstream(testFile(".in")) << input;
        command += " <" + testFile(".in");
    } else {
        command += " </dev/null";
    }
    Result r;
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
    EXPECT_EQ(run("--table " + dir + "/c.csv", "", "C.UTF-8").code, 0);
    EXPECT_EQ(fileText(dir + "/c.csv"), "\xEF\xBB\xBF,\"X, м\",\"Y, м\"\r\n1,2.75,1.5\r\n");
}

TEST(Cli, UnwritablePathExitsWithThreeAndLeavesNothing) {
    const std::string dir = freshFolder();
    std::filesystem::create_directory(dir + "/taken.csv");
    for (const std::string& target : {dir + "/missing/t.csv", dir + "/taken.csv"}) {
        const Result r = run("--length 30 --width 12 --table " + target);
        EXPECT_EQ(r.code, 3) << target;
        EXPECT_NE(stderrText().find("Не удалось сохранить файл «" + target + "»"),
                  std::string::npos)
            << stderrText();
        // The results were printed all the same.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                  "Количество оповещателей - 8. Радиус зоны - 5,66м.");
    }
    EXPECT_EQ(listing(dir), std::vector<std::string>{"taken.csv"});
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/taken.csv"));
}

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
