// The command-line tool as a script sees it: its output, its exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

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

TEST(Cli, HelpIsRussianAndExitsWithZero) {
    const Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Использование: sounderplan-cli"), std::string::npos);
}

}  // namespace
