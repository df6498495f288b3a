// SPDX-License-Identifier: GPL-3.0-or-later
// The title block of a project's details, read back by poppler's pdftotext
// with where each word stands: on the first page of the project's report
// and of a room opened from the project, each detail in its cell, the sheet
// count that of the document, the code in every footer, and nothing of the
// summary or the room's pages running into the block.

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/calculation.h"
#include "project/project_results.h"
#include "qt/locale_format.h"
#include "qt/plan_export.h"
#include "qt/project_export.h"
#include "tests/support/pdf_text.h"
#include "tests/support/room_inputs.h"
#include "tests/support/school_details.h"
#include "tests/support/typical_rooms.h"

namespace sp {
namespace {

using testing_support::collapsed;
using testing_support::pdfPageTexts;
using testing_support::pdfPageWords;
using testing_support::PdfWord;

const QDate kDay(2026, 12, 15);

using testing_support::schoolDetails;

// A PDF's pages as text and as words.
struct ReadBack {
    explicit ReadBack(const QByteArray& pdf) : texts(pdfPageTexts(pdf)), words(pdfPageWords(pdf)) {
        EXPECT_EQ(texts.size(), words.size());
    }
    std::vector<std::string> texts;
    std::vector<std::vector<PdfWord>> words;

    // The lowest of the words of the page that read text.
    std::optional<PdfWord> word(std::size_t page, const std::string& text) const {
        std::optional<PdfWord> found;
        for (const PdfWord& w : words.at(page)) {
            if (w.text == text && (!found || w.top > found->top)) {
                found = w;
            }
        }
        return found;
    }
    // The words on the line of a word of the page, left to right, up to a
    // right edge.
    std::vector<std::string> lineOf(std::size_t page, const PdfWord& of, double rightEdge) const {
        std::vector<PdfWord> line;
        for (const PdfWord& w : words.at(page)) {
            if (std::abs(w.top - of.top) < 1.5 && w.right <= rightEdge) {
                line.push_back(w);
            }
        }
        std::sort(line.begin(), line.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        std::vector<std::string> texts;
        for (const PdfWord& w : line) {
            texts.push_back(w.text);
        }
        return texts;
    }
    // The word right below another in its column, nearest first.
    std::optional<PdfWord> below(std::size_t page, const PdfWord& of) const {
        std::optional<PdfWord> found;
        for (const PdfWord& w : words.at(page)) {
            const double middle = (w.left + w.right) / 2;
            if (w.top > of.bottom - 0.5 && middle > of.left - 2 && middle < of.right + 2 &&
                (!found || w.top < found->top)) {
                found = w;
            }
        }
        return found;
    }
};

// Points in a millimetre.
constexpr double kPt = 72 / 25.4;

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream split(text);
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    return words;
}

// The block on a page: every detail in its place, "Лист 1" of all the
// document's sheets, who drew it up with the date and who checked it
// without one, and nothing else where the block stands: its top 10 mm
// above its row of column heads, its foot 45 mm below its top.
void checkBlock(const ReadBack& read, std::size_t page, const ProjectDetails& details,
                const std::vector<std::string>& documentLines) {
    const std::string text = collapsed(read.texts.at(page));
    std::set<std::string> allowed;
    for (const std::string& line : documentLines) {
        EXPECT_NE(text.find(" " + line + " "), std::string::npos) << line << "\n" << text;
    }
    std::vector<std::string> all = documentLines;
    for (const DetailField& field : kDetailFields) {
        const std::string& detail = details.*field.text;
        EXPECT_NE(text.find(" " + detail + " "), std::string::npos) << detail << "\n" << text;
        all.push_back(detail);
    }
    const auto date = read.word(page, "Дата");
    ASSERT_TRUE(date) << text;
    // The left part ends at the date's column, 15 mm wide, the head in its
    // middle.
    const double leftPart = (date->left + date->right) / 2 + 7.5 * kPt;
    for (const auto& [label, who, when] :
         {std::tuple{"Разраб.", details.designer, std::string("15.12.2026")},
          std::tuple{"Пров.", details.checker, std::string()}}) {
        const auto labelWord = read.word(page, label);
        ASSERT_TRUE(labelWord) << label;
        std::vector<std::string> expected = {label, who};
        if (!when.empty()) {
            expected.push_back(when);
        }
        EXPECT_EQ(read.lineOf(page, *labelWord, leftPart), expected);
    }
    const std::vector<std::string> heads = {"Изм.", "Кол.уч.", "Лист", "№",
                                            "док.", "Подп.",   "Дата"};
    const auto head = read.word(page, "Изм.");
    ASSERT_TRUE(head);
    EXPECT_EQ(read.lineOf(page, *head, leftPart), heads);
    const std::string sheets = std::to_string(read.texts.size());
    for (const auto& [name, value] :
         {std::pair{"Стадия", details.stage}, std::pair{"Лист", std::string("1")},
          std::pair{"Листов", sheets}}) {
        const auto nameWord = read.word(page, name);
        ASSERT_TRUE(nameWord) << name;
        const auto valueWord = read.below(page, *nameWord);
        ASSERT_TRUE(valueWord) << name;
        EXPECT_EQ(valueWord->text, value) << name;
    }
    all.insert(all.end(),
               {"Разраб.", "Пров.", "15.12.2026", "Стадия", "Лист", "Листов", "1", sheets});
    all.insert(all.end(), heads.begin(), heads.end());
    for (const std::string& line : all) {
        for (const std::string& word : wordsOf(line)) {
            allowed.insert(word);
        }
    }
    const double top = head->top - 10 * kPt;
    const double bottom = top + 45 * kPt;
    for (const PdfWord& w : read.words.at(page)) {
        if (w.bottom > top && w.top < bottom) {
            EXPECT_TRUE(allowed.count(w.text)) << "«" << w.text << "» in the block";
        }
    }
}

// Every page's footer: the code, and the page out of all of them.
void checkFooters(const ReadBack& read, const std::string& code) {
    for (std::size_t p = 0; p < read.texts.size(); ++p) {
        const std::string text = collapsed(read.texts[p]);
        EXPECT_NE(text.find(" " + code + " Страница " + std::to_string(p + 1) + " из " +
                            std::to_string(read.texts.size()) + " "),
                  std::string::npos)
            << "page " << p + 1 << ": " << text;
    }
}

TEST(TitleBlock, ProjectReportHasItOnItsFirstPageUnderTheSummary) {
    const NumberFormat format = systemNumberFormat();
    // Enough rooms that the summary goes on over a second page.
    Project project{"Корпус 2", testing_support::typicalRooms(20261215, 60), schoolDetails()};
    const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
    const ReadBack read(projectReportPdf(project, results, format, kDay));
    ASSERT_GT(read.texts.size(), 60u);

    checkBlock(read, 0, project.details,
               {"Корпус 2", "Расчёт количества и размещения оповещателей по помещениям"});
    checkFooters(read, project.details.code);
    // The summary goes on over the next page, which, without the block,
    // holds more of its rows.
    const auto rowsOn = [&](std::size_t page) {
        const std::string text = collapsed(read.texts[page]);
        int rows = 0;
        for (std::size_t at = 0; (at = text.find(" Помещение ", at)) != std::string::npos; ++at) {
            ++rows;
        }
        return rows;
    };
    ASSERT_TRUE(
        collapsed(read.texts[1]).starts_with(" Сводка расчёта по помещениям (продолжение)"));
    EXPECT_GT(rowsOn(0), 5);
    EXPECT_GT(rowsOn(1), rowsOn(0) + 2);
    for (std::size_t p = 1; p < read.texts.size(); ++p) {
        EXPECT_EQ(read.texts[p].find("Разраб."), std::string::npos) << "page " << p + 1;
    }
}

TEST(TitleBlock, OnlyWhenTheProjectSaysSomething) {
    const NumberFormat format = systemNumberFormat();
    Project project{"Корпус 2", {Room{"Зал", Inputs{}}}};
    const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
    const ReadBack without(projectReportPdf(project, results, format, kDay));
    for (const std::string& text : without.texts) {
        EXPECT_EQ(text.find("Разраб."), std::string::npos);
        EXPECT_EQ(text.find("Стадия"), std::string::npos);
    }
    // A stage alone makes a block, and a footer without a code.
    project.details.stage = "П";
    const ReadBack stageOnly(projectReportPdf(project, results, format, kDay));
    ASSERT_EQ(stageOnly.texts.size(), without.texts.size());
    const auto stage = stageOnly.word(0, "Стадия");
    ASSERT_TRUE(stage);
    EXPECT_EQ(stageOnly.below(0, *stage)->text, "П");
    EXPECT_TRUE(
        QString::fromStdString(collapsed(stageOnly.texts[0]))
            .contains(QRegularExpression(QStringLiteral(" SounderPlan \\S+ Страница 1 из "))))
        << stageOnly.texts[0];
}

// A room opened from a project: its report as the calculator writes it,
// with the project's block on its first page and the room's name above the
// plan.
struct LinkedRoom {
    LinkedRoom(const Inputs& in, const ProjectDetails* details) : inputs(in) {
        calc.Raschet(inputs);
        pdf = reportPdf(PlanSource{inputs, calc, nullptr, "Актовый зал", details}, kDay);
    }
    Inputs inputs;
    NullCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{systemNumberFormat(), canvas};
    QByteArray pdf;
};

TEST(TitleBlock, LinkedRoomReportCarriesItWithTheRoomsName) {
    const ProjectDetails details = schoolDetails();
    // A table long enough for further pages.
    const LinkedRoom room(roomInputs("100", "40", Mounting::Ceiling, "4", "70", "100", "88"),
                          &details);
    const ReadBack read(room.pdf);
    ASSERT_GT(read.texts.size(), 1u);
    checkBlock(read, 0, details, {"Актовый зал", "Расчёт количества и размещения оповещателей"});
    checkFooters(read, details.code);
    const ResultTable& tab = room.calc.table();
    const std::string firstRow = " 1 " + tab.cell(1, 1) + " " + tab.cell(2, 1) + " ";
    EXPECT_NE(collapsed(read.texts[0]).find(firstRow), std::string::npos);

    // Without the project's details, the report is the calculator's own
    // with the room's name over the plan.
    const LinkedRoom plain(room.inputs, nullptr);
    const ReadBack plainRead(plain.pdf);
    for (const std::string& text : plainRead.texts) {
        EXPECT_EQ(text.find("Разраб."), std::string::npos);
        EXPECT_EQ(text.find(details.code), std::string::npos);
    }
    EXPECT_NE(collapsed(plainRead.texts[0]).find(" Актовый зал "), std::string::npos);
}

}  // namespace
}  // namespace sp
