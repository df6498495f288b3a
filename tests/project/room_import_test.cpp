// SPDX-License-Identifier: GPL-3.0-or-later
// Rooms from spreadsheets' CSV: the separators, the headers' wordings in both
// languages, the encodings and line ends that spreadsheets write, quoted
// fields, the decimal point, and every bad line reported with its number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/room_import.h"
#include "tests/support/project_printers.h"

namespace sp {
namespace {

// Feeds the bytes of small table files to importRooms and compares what comes back: the rooms, the
// problems tied to line numbers, and the error for the file as a whole. The tests all go through
// imported(), which fixes the file name and supplies the usual number format and default mounting,
// and they build the expected rooms with room(). Two parameterised suites cover files that must
// give the same two rooms and files that must be refused outright; the single tests after them
// take one rule each. A problem costs its own line while the other lines are still imported, but
// an error leaves no rooms at all. Sizes and levels are compared as texts, so the exact spelling
// of a number matters. The tests share nothing but constants and can run in any order.
const NumberFormat kRussian{","};
const NumberFormat kEnglish{"."};

// The order is that of the fields of Inputs, with the noise before the two levels. All the values
// are strings, so two swapped arguments would compile and quietly expect the wrong room. The
// default mounting matches that of imported(), so a row with an empty mounting cell needs no
// mounting here.
Room room(std::string name, std::string length, std::string width, std::string height,
          std::string noise, std::string level0, std::string level90,
          Mounting mounting = Mounting::Ceiling) {
    return Room{std::move(name),
                Inputs{std::move(length), std::move(width), std::move(height), std::move(noise),
                       std::move(level0), std::move(level90), mounting}};
}

// The text in UTF-16, its byte-order mark included.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The name "rooms.csv" is quoted in the expected error messages, so changing it here means
// changing them too. With the default format, point decimals in a file are expected back with
// commas.
RoomImport imported(const std::string& bytes, const NumberFormat& format = kRussian,
                    Mounting defaultMounting = Mounting::Ceiling) {
    return importRooms(bytes, "rooms.csv", format, defaultMounting);
}

// The same two rooms as LibreOffice and Excel write them.
struct Written {
    // Becomes the last part of the test's name, for which GoogleTest accepts ASCII letters, digits
    // and underscores, without repeats within the suite.
    const char* name;
    std::string bytes;
};

class ImportReads : public testing::TestWithParam<Written> {};

TEST_P(ImportReads, TheSameTwoRooms) {
    // One expectation serves all the files, so a file with point decimals must yield "30,5" as
    // well. The second room is a ceiling one either because its cell says so or because the cell
    // is empty and the default applies; both kinds occur among the files.
    const RoomImport r = imported(GetParam().bytes);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.problems, std::vector<ImportProblem>{});
    EXPECT_EQ(r.rooms, (std::vector<Room>{
                           room("Зал", "30,5", "23,5", "2,6", "60", "98", "90", Mounting::Wall),
                           room("Склад", "12", "6", "4", "70", "105", "99"),
                       }));
}

// Several of these names hold commas themselves, as in "Длина, м", so the separator cannot be
// found by merely looking for a comma in the first line. The units and angles in the names must
// not hinder the matching of columns either.
const std::string kRussianHeader =
    "Помещение;Длина, м;Ширина, м;Высота подвеса, м;Уровень шума, дБ;Звуковое давление, дБ (1м, "
    "0°);Звуковое давление, дБ (1м, 90°);Размещение";

// Some cases check more than their names say. With the columns in another order, "№" and
// "Примечание" match nothing and are passed over without a problem. In the file with the "sep=,"
// line, that line is not taken for the header, the two unnamed columns at the end do no harm, and
// the last row, nine commas and so ten empty fields, gives neither a room nor a problem. The
// Windows-1251 bytes carry no mark, so the encoding has to be told from the bytes themselves.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportReads,
    testing::Values(
        Written{"semicolonsRussianHeaderLf", kRussianHeader +
                                                 "\nЗал;30,5;23,5;2,6;60;98;90;Настенное\n"
                                                 "Склад;12;6;4;70;105;99;Потолочное\n"},
        Written{"semicolonsBomCrLf", "\xEF\xBB\xBF" + kRussianHeader +
                                         "\r\nЗал;30,5;23,5;2,6;60;98;90;настенное\r\n"
                                         "Склад;12;6;4;70;105;99;потолочное\r\n"},
        Written{"commasEnglishHeaderPointDecimals",
                "Name,Length,Width,Height,Noise,Level0,Level90,Mounting\n"
                "Зал,30.5,23.5,2.6,60,98,90,wall\nСклад,12,6,4,70,105,99,ceiling\n"},
        Written{"commasWithQuotedCommaDecimals",
                "name,length,width,height,noise,p0,p90,mounting\r\n"
                "Зал,\"30,5\",\"23,5\",\"2,6\",60,98,90,WALL\r\n"
                "Склад,12,6,4,70,105,99,CEILING\r\n"},
        Written{"tabsShortRussianHeaderCr",
                "Название\tДлина\tШирина\tВысота\tШум\tДавление 0\tДавление 90\tРазмещение\r"
                "Зал\t30,5\t23,5\t2,6\t60\t98\t90\tстена\rСклад\t12\t6\t4\t70\t105\t99\tпотолок\r"},
        Written{"columnsInAnotherOrderWithOthersBetween",
                "№;P90;P0;Шум;Высота;Ширина;Длина;Примечание;Помещение;Размещение\n"
                "1;90;98;60;2,6;23,5;30,5;у входа;Зал;Настенное\n"
                "2;99;105;70;4;6;12;;Склад;\n"},
        Written{"excelSeparatorHintAndTrailingEmptyFields",
                "sep=,\nROOM,LENGTH,WIDTH,HEIGHT,NOISE,LEVEL 0,LEVEL 90,MOUNTING,,\n"
                "Зал,30.5,23.5,2.6,60,98,90,Wall,,\nСклад,12,6,4,70,105,99,,,\n,,,,,,,,,\n"},
        Written{"windows1251",
                "\xCF\xEE\xEC\xE5\xF9\xE5\xED\xE8\xE5;\xC4\xEB\xE8\xED\xE0;"
                "\xD8\xE8\xF0\xE8\xED\xE0;\xC2\xFB\xF1\xEE\xF2\xE0;\xD8\xF3\xEC;"
                "P0;P90;\xD0\xE0\xE7\xEC\xE5\xF9\xE5\xED\xE8\xE5\r\n"
                "\xC7\xE0\xEB;30,5;23,5;2,6;60;98;90;\xED\xE0\xF1\xF2\xE5\xED"
                "\xED\xEE\xE5\r\n"
                "\xD1\xEA\xEB\xE0\xE4;12;6;4;70;105;99;\r\n"},
        Written{"utf16LittleEndianTabs",
                utf16(u"\uFEFFName\tLength\tWidth\tHeight\tNoise\tP0\tP90\tMounting\n"
                      u"Зал\t30,5\t23,5\t2,6\t60\t98\t90\twall\nСклад\t12\t6\t4\t70\t105\t99\t\n",
                      false)},
        Written{"utf16BigEndianSemicolons",
                utf16(u"\uFEFFПомещение;Длина;Ширина;Высота;Шум;P0;P90;Размещение\r\n"
                      u"Зал;30,5;23,5;2,6;60;98;90;Настенное\r\n"
                      u"Склад;12;6;4;70;105;99;\r\n",
                      true)}),
    [](const testing::TestParamInfo<Written>& info) { return std::string(info.param.name); });

TEST(ImportHeaders, NameTheColumnsInEitherLanguage) {
    // The header is also the message of a failed check, which tells the wordings apart, as they
    // all run in one test.
    struct Case {
        std::string header;
        Room expected;
    };
    // The six values differ, so a column matched to the wrong field shows up in the comparison.
    // The mounting is the wall one because the default of imported() is the ceiling: an
    // unrecognised mounting column would give the wrong room.
    const std::string values = "\nА;1;2;3;4;5;6;стена\n";
    const Room inOrder = room("А", "1", "2", "3", "4", "5", "6", Mounting::Wall);
    // Two cases differ from the plain order. With level90 before level0 the fifth value goes to
    // 90° and the sixth to 0°, hence "6", "5" in the expected room. "Расчёт помещения" contains
    // the word for a room but is not a name column, so "А" is dropped and the room gets the
    // made-up name "Помещение 1".
    const Case cases[] = {
        {"наименование;ДЛИНА;ширина;ВЫСОТА ПОДВЕСА;уровень шума;звуковое давление 0°;звуковое "
         "давление 90°;размещение",
         inOrder},
        {"Room name;Room length (m);Room width, m;Mounting height, m;Noise level, dB;SPL 0°;SPL "
         "90°;Mount",
         inOrder},
        {"Имя;Длина;Ширина;Высота;Шум;Звуковое давление в 0 гр.;Звуковое давление в 90 гр.;Тип "
         "размещения",
         inOrder},
        {"Помещение;Длина;Ширина;Высота;Шум;Lp 0;Lp 90;Установка", inOrder},
        {"name;length;width;height;noise;level90;level0;mounting",
         room("А", "1", "2", "3", "4", "6", "5", Mounting::Wall)},
        {"Расчёт помещения;Длина;Ширина;Высота;Шум;P0;P90;Крепление",
         room("Помещение 1", "1", "2", "3", "4", "5", "6", Mounting::Wall)},
    };
    for (const Case& c : cases) {
        const RoomImport r = imported(c.header + values);
        EXPECT_EQ(r.error, "") << c.header;
        EXPECT_EQ(r.rooms, std::vector<Room>{c.expected}) << c.header;
    }
}

struct Refused {
    const char* name;
    std::string bytes;
    // The complete message, compared letter for letter, so a change of wording in the importer has
    // to be repeated here.
    std::string error;
};

class ImportRefuses : public testing::TestWithParam<Refused> {};

TEST_P(ImportRefuses, TheWholeFile) {
    // The problems must be empty too: once the file is refused, its lines are not reported one by
    // one beside the error.
    const RoomImport r = imported(GetParam().bytes);
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_EQ(r.rooms, std::vector<Room>{});
    EXPECT_EQ(r.problems, std::vector<ImportProblem>{});
}

// Shared by three cases: no bytes at all, nothing but blank lines and separators, and a first row
// that holds data where the header belongs.
const std::string kNoHeader =
    "В файле «rooms.csv» нет строки заголовка: первая строка должна называть столбцы (Помещение, "
    "Длина, Ширина, Высота подвеса, Уровень шума, Звуковое давление 0°, Звуковое давление 90°, "
    "Размещение).";

// The name and mounting columns may be missing: the file with only sizes and noise is refused for
// its two levels alone. A UTF-8 mark is binding: 0xC0 is a letter in Windows-1251, yet after the
// mark the text is not tried in that encoding. The UTF-16 cases pass a length because one of them
// holds a zero byte, at which a plain literal would end. That one is the single unit 0xD800, half
// of a pair; the other has one byte after its mark, half of a unit.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefuses,
    testing::Values(
        Refused{"empty", "", kNoHeader}, Refused{"blankLinesOnly", "\n;;\n\r\n", kNoHeader},
        Refused{"numbersWithoutHeader", "Зал;30,5;23,5;2,6;60;98;90\n", kNoHeader},
        Refused{"noWidthColumn", "Помещение;Длина;Высота;Шум;P0;P90\nЗал;1;3;4;5;6\n",
                "В файле «rooms.csv» нет столбца «ширина»."},
        Refused{"noLevelColumns", "Длина;Ширина;Высота;Шум\n1;2;3;4\n",
                "В файле «rooms.csv» нет столбцов «звуковое давление 0°», «звуковое давление "
                "90°»."},
        Refused{"levelWithoutItsAngle",
                "Длина;Ширина;Высота;Шум;Звуковое давление;P90\n1;2;3;4;5;6\n",
                "В файле «rooms.csv» нет столбца «звуковое давление 0°»."},
        Refused{"columnNamedTwice",
                "Длина;Ширина;Высота;Шум;P0;P90;Длина помещения\n1;2;3;4;5;6;7\n",
                "В файле «rooms.csv» столбцы «Длина» и «Длина помещения» означают одно и то же."},
        Refused{"undefinedWindows1251Byte", "Длина;Ширина\n\x98\xC0\n",
                "Файл «rooms.csv» не удалось прочитать: текст не в кодировке UTF-8 и не в "
                "Windows-1251."},
        Refused{"badUtf8AfterItsMark", "\xEF\xBB\xBFДлина\n\xC0\n",
                "Файл «rooms.csv» повреждён: в строке 2 текст не в кодировке UTF-8, указанной в "
                "начале файла."},
        Refused{"unpairedSurrogate", std::string("\xFF\xFE\x00\xD8", 4),
                "Файл «rooms.csv» повреждён: текст в кодировке UTF-16 оборван или искажён."},
        Refused{"oddUtf16", std::string("\xFF\xFEL", 3),
                "Файл «rooms.csv» повреждён: текст в кодировке UTF-16 оборван или искажён."}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(Import, ReportsBadLinesByNumberAndImportsTheRest) {
    const std::string file =
        "\xEF\xBB\xBF"                                             //
        "Помещение;Длина;Ширина;Высота;Шум;P0;P90;Размещение\r\n"  // 1
        "Зал;30,5;23,5;2,6;60;98;90;Настенное\r\n"                 // 2
        "Короткая;1;2;3\r\n"                                       // 3
        "\r\n"                                                     // 4
        "\"Зал\r\n№ 2\";10;5;3;60;98;90;\r\n"                      // 5, 6
        "Лишнее;1;2;3;4;5;6;;7\r\n"                                // 7
        "Пол;1;2;3;4;5;6;Пол\r\n"                                  // 8
        "Итого;;;;;;;\r\n"                                         // 9, skipped
        ";1;2;3;4;5;6;\r\n"                                        // 10
        "Пусто;;;;;;;Потолочное\r\n"                               // 11
        "Одно поле\r\n"                                            // 12
        "\"Незакрытая;1;2;3;4;5;6\r\n"                             // 13
        "Склад;1;2;3;4;5;6\r\n";                                   // 14, in the quotes
    const RoomImport r = imported(file, kRussian, Mounting::Wall);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.rooms, (std::vector<Room>{
                           room("Зал", "30,5", "23,5", "2,6", "60", "98", "90", Mounting::Wall),
                           room("Зал\n№ 2", "10", "5", "3", "60", "98", "90", Mounting::Wall),
                           room("Помещение 1", "1", "2", "3", "4", "5", "6", Mounting::Wall),
                       }));
    // The counts also exercise the Russian plural forms: 1 поле, 4 поля, 9 полей.
    EXPECT_EQ(r.problems,
              (std::vector<ImportProblem>{
                  {3, "4 поля вместо 8, как в заголовке"},
                  {7, "9 полей вместо 8, как в заголовке"},
                  {8, "неизвестное размещение «Пол»: должно быть «потолочное» или «настенное»"},
                  {11, "в строке нет ни размеров помещения, ни уровней"},
                  {12, "1 поле вместо 8, как в заголовке"},
                  {13, "кавычка не закрыта до конца файла"},
              }));
}

TEST(Import, NamesUnnamedRoomsWithoutRepeatingAGivenName) {
    // The given name stands after the first unnamed room, so the importer must know the names of
    // the whole file before it makes up any. "Помещение 1" is taken, hence the first row gets 2
    // and the third gets 3. A name of one space counts as none.
    const RoomImport r = imported(
        "Помещение;Длина;Ширина;Высота;Шум;P0;P90\n;1;2;3;4;5;6\nПомещение 1;1;2;3;4;5;6\n"
        " ;1;2;3;4;5;6\n");
    std::vector<std::string> names;
    for (const Room& room : r.rooms) {
        names.push_back(room.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Помещение 2", "Помещение 1", "Помещение 3"}));
}

TEST(Import, QuotesHoldSeparatorsLineBreaksAndDoubledQuotes) {
    // Quoting does not stop the decimal point from being turned, so "30.5" becomes "30,5", and the
    // comma inside the name is not mistaken for a decimal one. A line break within a value is
    // kept, not trimmed: "5\n" stays as it is.
    const RoomImport r = imported(
        "\"Помещение\",\"Длина\",\"Ширина\",\"Высота\",\"Шум\",\"P0\",\"P90\"\n"
        "\"Зал \"\"Большой\"\", 1 этаж\",\"30.5\",\"2\"\"\",3,4,\"5\n\",6\n");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.problems, std::vector<ImportProblem>{});
    EXPECT_EQ(r.rooms, std::vector<Room>{
                           room("Зал \"Большой\", 1 этаж", "30,5", "2\"", "3", "4", "5\n", "6")});
}

TEST(Import, TurnsTheFilesDecimalPointIntoTheUsers) {
    struct Case {
        const char* what;
        std::string line;
        NumberFormat format;
        Inputs expected;
    };
    // Only the point of a text that is a number as a whole is replaced; spaces, signs and
    // exponents around it stay, so " -1.5e3 " becomes " -1,5e3 ". The user's separator is a string
    // and may take several bytes, as "٫" does. In the last case "2,5" shows that the file writes
    // decimals with commas, so "30.5" beside it is left alone.
    const Case cases[] = {
        {"point decimals for a comma user", "30.5;2.5;2.6;60.0;98;90", kRussian,
         Inputs{"30,5", "2,5", "2,6", "60,0", "98", "90", Mounting::Ceiling}},
        {"point decimals for a point user", "30.5;2.5;2.6;60;98;90", kEnglish,
         Inputs{"30.5", "2.5", "2.6", "60", "98", "90", Mounting::Ceiling}},
        {"exponents and signs", " -1.5e3 ;+.5;5.;1E-2;98;90", kRussian,
         Inputs{" -1,5e3 ", "+,5", "5,", "1E-2", "98", "90", Mounting::Ceiling}},
        {"a separator of the user's own", "30.5;2.5;2.6;60;98;90", NumberFormat{"٫"},
         Inputs{"30٫5", "2٫5", "2٫6", "60", "98", "90", Mounting::Ceiling}},
        {"texts that are no numbers stay", "1.2.3;v1.5;1.5 м;;98;90", kRussian,
         Inputs{"1.2.3", "v1.5", "1.5 м", "", "98", "90", Mounting::Ceiling}},
        {"comma decimals stay for a point user", "30,5;2,5;2,6;60;98;90", kEnglish,
         Inputs{"30,5", "2,5", "2,6", "60", "98", "90", Mounting::Ceiling}},
        {"one comma decimal: the points are no decimals", "30.5;2,5;2.6;60;98;90", kRussian,
         Inputs{"30.5", "2,5", "2.6", "60", "98", "90", Mounting::Ceiling}},
    };
    for (const Case& c : cases) {
        const RoomImport r =
            imported("Помещение;Длина;Ширина;Высота;Шум;P0;P90\nА;" + c.line + "\n", c.format);
        // Asserted rather than expected, because the next line reads the first room and would go
        // out of bounds if there were none.
        ASSERT_EQ(r.rooms.size(), 1U) << c.what;
        EXPECT_EQ(r.rooms[0].inputs, c.expected) << c.what;
    }
}

TEST(Import, CommaDecimalAnywhereInTheFileKeepsEveryPoint) {
    // The comma decimal comes a row later than the point, and in another column. The choice
    // therefore has to be made over the whole file before the first room's numbers are converted.
    const RoomImport r =
        imported("Помещение;Длина;Ширина;Высота;Шум;P0;P90\nА;30.5;2;3;4;5;6\nБ;1;2;3,5;4;5;6\n");
    ASSERT_EQ(r.rooms.size(), 2U);
    EXPECT_EQ(r.rooms[0].inputs.length, "30.5");
}

TEST(Import, MountingsInEitherLanguageAndTheDefault) {
    struct Case {
        std::string cell;
        Mounting expected;
    };
    // With the wall as the default, a wall word that went unrecognised could not pass as the
    // default: it would be reported as a problem and leave no room, and the check of the count
    // would fail.
    const Case cases[] = {
        {"потолочное", Mounting::Ceiling},
        {"ПОТОЛОЧНЫЙ", Mounting::Ceiling},
        {"Потолок", Mounting::Ceiling},
        {" Ceiling ", Mounting::Ceiling},
        {"Настенное", Mounting::Wall},
        {"настенный", Mounting::Wall},
        {"СТЕНА", Mounting::Wall},
        {"wall", Mounting::Wall},
        {"", Mounting::Wall},  // the default given
    };
    for (const Case& c : cases) {
        const RoomImport r = imported(
            "Помещение;Длина;Ширина;Высота;Шум;P0;P90;Размещение\nА;1;2;3;4;5;6;" + c.cell + "\n",
            kRussian, Mounting::Wall);
        ASSERT_EQ(r.rooms.size(), 1U) << c.cell;
        EXPECT_EQ(r.rooms[0].inputs.mounting, c.expected) << c.cell;
    }
}

TEST(Import, QuotesAHostileCellShortAndOnOneLine) {
    // The first cell has 60 characters, of which the message keeps 40 and an ellipsis. In the
    // second the tab becomes a space, so the message stays on one line.
    const RoomImport r = imported("Длина;Ширина;Высота;Шум;P0;P90;Размещение\n1;2;3;4;5;6;\"" +
                                  std::string(60, 'x') + "\"\n1;2;3;4;5;6;\"а\tб\"\n");
    EXPECT_EQ(r.problems,
              (std::vector<ImportProblem>{
                  {2, "неизвестное размещение «" + std::string(40, 'x') +
                          "…»: должно быть «потолочное» или «настенное»"},
                  {3, "неизвестное размещение «а б»: должно быть «потолочное» или «настенное»"},
              }));
}

TEST(Import, ListsAThousandProblemsAndCountsTheRest) {
    std::string file = "Длина;Ширина;Высота;Шум;P0;P90\n";
    // Each of these lines has two fields where the header has six, so each makes one problem.
    for (int i = 0; i < 1500; ++i) {
        file += "1;2\n";
    }
    const RoomImport r = imported(file);
    ASSERT_EQ(r.problems.size(), kMaxImportProblems);
    EXPECT_EQ(r.problems.back().line, kMaxImportProblems + 1);
    EXPECT_EQ(r.unlistedProblems, 500U);
}

TEST(Import, KeepsNoMoreFieldsOfALineThanItCanUse) {
    // Both rows have 5006 fields, six values and 5000 more. In the first the extra ones are all
    // empty, which is forgiven, and the room is imported. In the second the very last field holds
    // an "x", so the row is refused, and the message must still give the full count even if the
    // fields themselves were not kept.
    std::string file = "Длина;Ширина;Высота;Шум;P0;P90\n1;2;3;4;5;6" + std::string(5000, ';') +
                       "\n1;2;3;4;5;6" + std::string(5000, ';') + "x\n";
    const RoomImport r = imported(file);
    EXPECT_EQ(r.rooms.size(), 1U);
    EXPECT_EQ(r.problems,
              (std::vector<ImportProblem>{{3, "5006 полей вместо 6, как в заголовке"}}));
}

TEST(Import, RefusesMoreRoomsThanAProjectHolds) {
    std::string file = "Длина;Ширина;Высота;Шум;P0;P90\n";
    for (std::size_t i = 0; i < kMaxProjectRooms; ++i) {
        file += "1;2;3;4;5;6\n";
    }
    // Exactly the limit is still accepted; one more row, added to the same text below, turns the
    // whole file down instead of cutting the list short.
    EXPECT_EQ(imported(file).rooms.size(), kMaxProjectRooms);
    file += "1;2;3;4;5;6\n";
    const RoomImport r = imported(file);
    EXPECT_EQ(r.error, "Файл «rooms.csv» слишком велик: в нём больше 100000 помещений.");
    EXPECT_EQ(r.rooms, std::vector<Room>{});
}

TEST(Import, RefusesBytesPastTheBound) {
    // One byte over the limit. A file of line breaks alone would otherwise be refused for its
    // missing header, so this message shows that the size is judged first.
    const RoomImport r = imported(std::string(kMaxImportFileBytes + 1, '\n'));
    EXPECT_EQ(r.error, "Файл «rooms.csv» слишком велик: в нём больше 64 МБ.");
}

}  // namespace
}  // namespace sp
