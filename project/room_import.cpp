// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/room_import.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/room_fields.h"
#include "model/text_counting.h"
#include "project/bounded_file.h"
#include "project/csv_reader.h"
#include "project/text_encoding.h"

namespace sp {

namespace {

// The six number fields' columns first, in the order of kRoomFields.
enum class Column { Length, Width, Height, Noise, Level0, Level90, Name, Mounting, Count };
constexpr std::size_t kColumns = static_cast<std::size_t>(Column::Count);
static_assert(static_cast<std::size_t>(Column::Name) == kRoomFields.size());

std::size_t indexOf(Column column) {
    return static_cast<std::size_t>(column);
}

// The column of kRoomFields[field].
Column columnOfField(std::size_t field) {
    return static_cast<Column>(field);
}

// Lower case for ASCII and the Russian alphabet, "ё" as "е".
std::string folded(std::string_view text) {
    std::string out = lowerCase(text);
    for (std::size_t at = out.find("ё"); at != std::string::npos; at = out.find("ё", at)) {
        out.replace(at, std::string_view("ё").size(), "е");
    }
    return out;
}

// The words of a folded header: runs of letters (ASCII or Russian) and runs
// of digits; everything else separates them.
std::vector<std::string> words(std::string_view text) {
    enum class Kind { None, Letter, Digit };
    std::vector<std::string> out;
    Kind current = Kind::None;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        Kind kind = Kind::None;
        std::size_t length = 1;
        if (b >= '0' && b <= '9') {
            kind = Kind::Digit;
        } else if (b >= 'a' && b <= 'z') {
            kind = Kind::Letter;
        } else if ((b == 0xD0 || b == 0xD1) && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            length = 2;
            if ((b == 0xD0 && next >= 0xB0 && next <= 0xBF) ||
                (b == 0xD1 && next >= 0x80 && next <= 0x8F)) {
                kind = Kind::Letter;
            }
        }
        if (kind != Kind::None) {
            if (kind != current) {
                out.emplace_back();
            }
            out.back().append(text.substr(i, length));
        }
        current = kind;
        i += length;
    }
    return out;
}

bool hasAny(const std::vector<std::string>& ws, std::initializer_list<std::string_view> wanted) {
    return std::any_of(ws.begin(), ws.end(), [&](const std::string& w) {
        return std::find(wanted.begin(), wanted.end(), w) != wanted.end();
    });
}

// The column a header names; Count for none.
Column columnOf(std::string_view header) {
    const std::vector<std::string> ws = words(folded(header));
    if (hasAny(ws, {"длина", "length"})) {
        return Column::Length;
    }
    if (hasAny(ws, {"ширина", "width"})) {
        return Column::Width;
    }
    if (hasAny(ws, {"высота", "height"})) {
        return Column::Height;
    }
    if (hasAny(ws, {"шум", "шума", "noise"})) {
        return Column::Noise;
    }
    if (hasAny(ws, {"давление", "уровень", "level", "pressure", "p", "l", "lp", "spl"})) {
        const bool at0 = hasAny(ws, {"0"});
        const bool at90 = hasAny(ws, {"90"});
        if (at0 != at90) {
            return at0 ? Column::Level0 : Column::Level90;
        }
        return Column::Count;
    }
    if (hasAny(ws, {"размещение", "размещения", "монтаж", "установка", "крепление", "mounting",
                    "mount"})) {
        return Column::Mounting;
    }
    if (hasAny(ws, {"помещение", "название", "наименование", "имя", "name", "room"})) {
        return Column::Name;
    }
    return Column::Count;
}

// A mounting as the summary names it, by its key, or in another word for it.
std::optional<Mounting> mountingOf(std::string_view text) {
    const std::vector<std::string> ws = words(folded(text));
    if (ws.size() != 1) {
        return std::nullopt;
    }
    for (const MountingName& name : kMountingNames) {
        if (ws.front() == folded(name.text) || ws.front() == name.key) {
            return name.mounting;
        }
    }
    if (hasAny(ws, {"потолочный", "потолок"})) {
        return Mounting::Ceiling;
    }
    if (hasAny(ws, {"настенный", "стена"})) {
        return Mounting::Wall;
    }
    return std::nullopt;
}

// A spreadsheet's totals line, as the project's summary ends with: a field
// that says so in one word.
bool isTotalsRecord(const CsvRecord& record) {
    return std::any_of(record.fields.begin(), record.fields.end(), [](const std::string& f) {
        const std::vector<std::string> ws = words(folded(f));
        return ws.size() == 1 && hasAny(ws, {"итого", "всего", "total"});
    });
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool isBlankRecord(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& f) { return isBlank(f); });
}

// A file's text as it may be quoted in a message: one line, at most 40
// characters.
std::string shown(std::string_view text) {
    constexpr std::size_t kMaxShown = 40;
    const std::size_t kept = utf8Prefix(text, kMaxShown);
    std::string out;
    for (const char c : text.substr(0, kept)) {
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return kept < text.size() ? out + "…" : out;
}

// "1 поле", "3 поля", "5 полей".
std::string fieldsText(std::size_t n) {
    return countedNoun(n, "поле", "поля", "полей");
}

// The file's text in UTF-8 without a byte-order mark, or why there is none.
struct Text {
    std::string utf8;
    std::string error;
};

Text textOf(std::string_view bytes, std::string_view fileName) {
    const std::string file = "Файл «" + std::string(fileName) + "»";
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        if (auto text = decodeUtf16(bytes)) {
            return {std::move(*text), {}};
        }
        return {{}, file + " повреждён: текст в кодировке UTF-16 оборван или искажён."};
    }
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
        if (const auto bad = invalidUtf8At(bytes)) {
            const TextPlace place = placeOf(bytes, *bad);
            return {{},
                    file + " повреждён: в строке " + std::to_string(place.line) +
                        " текст не в кодировке UTF-8, указанной в начале файла."};
        }
        return {std::string(bytes), {}};
    }
    if (!invalidUtf8At(bytes)) {
        return {std::string(bytes), {}};
    }
    if (auto text = decodeCp1251(bytes)) {
        return {std::move(*text), {}};
    }
    return {{}, file + " не удалось прочитать: текст не в кодировке UTF-8 и не в Windows-1251."};
}

// Where each column lies in a header record; the header names no column
// twice.
struct Header {
    std::array<std::optional<std::size_t>, kColumns> at;
    std::size_t known = 0;  // the columns it names
    std::string ambiguity;  // a column named twice, as a message's end
};

Header headerOf(const CsvRecord& record) {
    Header header;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const Column column = columnOf(record.fields[i]);
        if (column == Column::Count) {
            continue;
        }
        auto& at = header.at[indexOf(column)];
        if (at) {
            if (header.ambiguity.empty()) {
                header.ambiguity = "столбцы «" + shown(record.fields[*at]) + "» и «" +
                                   shown(record.fields[i]) + "» означают одно и то же";
            }
            continue;
        }
        at = i;
        ++header.known;
    }
    return header;
}

// The first record that is not blank, read with separator, after a "sep="
// line if there is one.
struct Start {
    char separator = ';';
    // Where the records start: after the "sep=" line, at its line break, so
    // that the reader counts the lines of the whole file.
    std::size_t offset = 0;
};

Start startOf(std::string_view text) {
    Start start;
    std::size_t end = text.find_first_of("\r\n");
    const std::string_view first = text.substr(0, end);
    if (first.size() == 5 && folded(first.substr(0, 4)) == "sep=") {
        start.separator = first[4];
        start.offset = end == std::string_view::npos ? text.size() : end;
        return start;
    }
    // The separator that reads the most known columns from the header.
    std::size_t best = 0;
    for (const char separator : {';', '\t', ','}) {
        CsvReader reader(text, separator);
        CsvRecord record;
        while (reader.next(record) && isBlankRecord(record)) {
        }
        const std::size_t known = headerOf(record).known;
        if (known > best) {
            best = known;
            start.separator = separator;
        }
    }
    return start;
}

// A number field written with a decimal comma.
bool hasDecimalComma(std::string_view text) {
    return text.find(',') != std::string_view::npos && parseReal(text, NumberFormat{","});
}

// A number field written with a decimal point.
bool hasDecimalPoint(std::string_view text) {
    return text.find('.') != std::string_view::npos && parseReal(text, NumberFormat{"."});
}

// What is wrong with the header line; nothing when it names the columns
// that rooms need.
std::optional<std::string> headerError(const Header& header, std::string_view fileName) {
    const std::string file = "В файле «" + std::string(fileName) + "» ";
    if (header.known == 0) {
        std::string columns = "Помещение";
        for (const RoomField& field : kRoomFields) {
            columns += ", " + std::string(field.column);
        }
        return file + "нет строки заголовка: первая строка должна называть столбцы (" + columns +
               ", " + std::string(kMountingLabel) + ").";
    }
    if (!header.ambiguity.empty()) {
        return file + header.ambiguity + ".";
    }
    std::string missing;
    for (std::size_t i = 0; i < kRoomFields.size(); ++i) {
        if (!header.at[indexOf(columnOfField(i))]) {
            // The summary's header, as a message names a column.
            missing += (missing.empty() ? "«" : ", «") + folded(kRoomFields[i].column) + "»";
        }
    }
    if (!missing.empty()) {
        return file + "нет столбц" + (missing.find(',') == std::string::npos ? "а " : "ов ") +
               missing + ".";
    }
    return std::nullopt;
}

// What one record below the header gives: a room (its name empty when the
// file gives none), the reason it gives none, or neither for a blank line or
// a line of totals.
struct RecordRead {
    std::optional<Room> room = std::nullopt;
    std::optional<std::string> problem = std::nullopt;
};

RecordRead readRecord(const CsvRecord& record, const Header& header, std::size_t headerFields,
                      Mounting defaultMounting) {
    const auto field = [&](Column column) -> const std::string& {
        return record.fields[*header.at[indexOf(column)]];
    };
    const auto given = [&](Column column) {
        return header.at[indexOf(column)] && !isBlank(field(column));
    };
    if (record.unclosedQuote) {
        return {.problem = "кавычка не закрыта до конца файла"};
    }
    if (isBlankRecord(record)) {
        return {};
    }
    // Spreadsheets end some lines with empty fields past the header's.
    bool extra = record.fieldCount > headerFields && record.droppedText;
    for (std::size_t i = headerFields; i < record.fields.size(); ++i) {
        extra = extra || !isBlank(record.fields[i]);
    }
    if (record.fieldCount < headerFields || extra) {
        return {.problem = fieldsText(record.fieldCount) + " вместо " +
                           std::to_string(headerFields) + ", как в заголовке"};
    }
    Room room;
    room.inputs.mounting = defaultMounting;
    if (given(Column::Mounting)) {
        const std::optional<Mounting> mounting = mountingOf(field(Column::Mounting));
        if (!mounting) {
            return {.problem = "неизвестное размещение «" + shown(field(Column::Mounting)) +
                               "»: должно быть «" + folded(mountingText(Mounting::Ceiling)) +
                               "» или «" + folded(mountingText(Mounting::Wall)) + "»"};
        }
        room.inputs.mounting = *mounting;
    }
    bool anyNumber = false;
    for (std::size_t i = 0; i < kRoomFields.size(); ++i) {
        std::string& text = room.inputs.*kRoomFields[i].text;
        text = field(columnOfField(i));
        anyNumber = anyNumber || !isBlank(text);
    }
    if (!anyNumber) {
        if (isTotalsRecord(record)) {
            return {};
        }
        return {.problem = "в строке нет ни размеров помещения, ни уровней"};
    }
    if (given(Column::Name)) {
        room.name = field(Column::Name);
    }
    return {.room = std::move(room)};
}

// The file's decimals, then the user's: where no number of the file has a
// decimal comma, its decimal points become the user's separator.
void takeTheUsersDecimals(std::vector<Room>& rooms, const NumberFormat& format) {
    const bool decimalComma = std::any_of(rooms.begin(), rooms.end(), [](const Room& r) {
        return std::any_of(kRoomFields.begin(), kRoomFields.end(),
                           [&](const RoomField& f) { return hasDecimalComma(r.inputs.*f.text); });
    });
    if (decimalComma || format.decimalSeparator == ".") {
        return;
    }
    for (Room& room : rooms) {
        for (const RoomField& f : kRoomFields) {
            std::string& t = room.inputs.*f.text;
            if (hasDecimalPoint(t)) {
                t.replace(t.find('.'), 1, format.decimalSeparator);
            }
        }
    }
}

}  // namespace

RoomImport importRooms(std::string_view bytes, std::string_view fileName,
                       const NumberFormat& format, Mounting defaultMounting) {
    RoomImport result;
    if (bytes.size() > kMaxImportFileBytes) {
        result.error = fileTooLargeText(fileName, kMaxImportFileBytes);
        return result;
    }
    const Text text = textOf(bytes, fileName);
    if (!text.error.empty()) {
        result.error = text.error;
        return result;
    }
    const Start start = startOf(text.utf8);
    CsvReader reader(std::string_view(text.utf8).substr(start.offset), start.separator);
    CsvRecord record;
    while (reader.next(record) && isBlankRecord(record)) {
    }
    const Header header = headerOf(record);
    if (auto error = headerError(header, fileName)) {
        result.error = *std::move(error);
        return result;
    }
    const std::size_t headerFields = record.fieldCount;

    std::vector<std::size_t> unnamed;  // rooms whose name is to be made
    while (reader.next(record)) {
        RecordRead read = readRecord(record, header, headerFields, defaultMounting);
        if (read.problem) {
            if (result.problems.size() < kMaxImportProblems) {
                result.problems.push_back({record.line, *std::move(read.problem)});
            } else {
                ++result.unlistedProblems;
            }
        }
        if (!read.room) {
            continue;
        }
        if (result.rooms.size() == kMaxProjectRooms) {
            result = RoomImport{};
            result.error = "Файл «" + std::string(fileName) + "» слишком велик: в нём больше " +
                           std::to_string(kMaxProjectRooms) + " помещений.";
            return result;
        }
        if (read.room->name.empty()) {
            unnamed.push_back(result.rooms.size());
        }
        result.rooms.push_back(*std::move(read.room));
    }
    takeTheUsersDecimals(result.rooms, format);
    // Names are made once every given name is known, so that none repeats.
    const std::vector<std::string> names = newRoomNames(result.rooms, unnamed.size());
    for (std::size_t k = 0; k < unnamed.size(); ++k) {
        result.rooms[unnamed[k]].name = names[k];
    }
    return result;
}

RoomImport importRoomsFromFile(const std::filesystem::path& path, const NumberFormat& format,
                               Mounting defaultMounting) {
    FileBytes file = readBoundedFile(path, kMaxImportFileBytes);
    if (!file.bytes) {
        RoomImport result;
        result.error = std::move(file.error);
        return result;
    }
    return importRooms(*file.bytes, displayName(path), format, defaultMounting);
}

}  // namespace sp
