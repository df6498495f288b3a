// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xlsx_workbook.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <unistd.h>
#endif
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "model/truncation.h"
#include "project/text_encoding.h"

namespace sp {

namespace {

// libxlsxwriter writes a workbook to a named file only: a file of our own in
// the temporary folder, made so that no other can have the name, read back
// and removed. The name goes to the library in UTF-8, which it opens as such
// on Windows too.
class ScratchFile {
public:
    ScratchFile() {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
#ifdef _WIN32
        if (error) {
            return;
        }
        // A name of the process and a counter, created only where none is.
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                folder / ("sounderplan-" + std::to_string(GetCurrentProcessId()) + "-" +
                          std::to_string(counter++) + ".xlsx");
            const HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                CloseHandle(file);
                path_ = candidate;
            } else if (GetLastError() != ERROR_FILE_EXISTS) {
                return;
            }
        }
#else
        if (error) {
            folder = "/tmp";
        }
        std::string name = (folder / "sounderplan-XXXXXX.xlsx").string();
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        const int fd = mkstemps(buffer.data(), 5);
        if (fd >= 0) {
            close(fd);
            path_ = buffer.data();
        }
#endif
    }
    ~ScratchFile() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool made() const {
        return !path_.empty();
    }
    std::string utf8Path() const {
        const std::u8string name = path_.u8string();
        return {name.begin(), name.end()};
    }

    std::optional<std::string> contents() const {
        std::ifstream in(path_, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            return std::nullopt;
        }
        return bytes;
    }

private:
    std::filesystem::path path_;
};

// The library writes its numbers with the C library's printf, which follows
// the locale: on this thread, for as long as a workbook is made, the C one.
class CNumbers {
public:
#ifdef _WIN32
    CNumbers() : perThread_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
        if (const char* now = std::setlocale(LC_NUMERIC, nullptr); now != nullptr) {
            before_ = now;
        }
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumbers() {
        std::setlocale(LC_NUMERIC, before_.c_str());
        if (perThread_ != _ENABLE_PER_THREAD_LOCALE && perThread_ != -1) {
            _configthreadlocale(perThread_);
        }
    }
#else
    CNumbers() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_ != static_cast<locale_t>(nullptr)) {
            before_ = uselocale(c_);
        }
    }
    ~CNumbers() {
        if (c_ != static_cast<locale_t>(nullptr)) {
            uselocale(before_);
            freelocale(c_);
        }
    }
#endif
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
#ifdef _WIN32
    int perThread_;
    std::string before_ = "C";
#else
    locale_t c_;
    locale_t before_ = static_cast<locale_t>(nullptr);
#endif
};

#ifdef _WIN32
// libxlsxwriter makes temporary files of its own with the C library's narrow
// functions, which take the ANSI code page: it is given the temporary folder
// by its short name, which is ASCII, where the long one may hold letters
// outside that code page (a Cyrillic user name on an English Windows).
// Empty, and the library's own choice, where the folder has no short name.
std::string asciiTemporaryFolder() {
    std::array<wchar_t, MAX_PATH + 1> folder{};
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size()) {
        return {};
    }
    std::array<wchar_t, MAX_PATH + 1> shortName{};
    const DWORD shortLength =
        GetShortPathNameW(folder.data(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (shortLength == 0 || shortLength >= shortName.size()) {
        return {};
    }
    std::string ascii;
    for (DWORD i = 0; i < shortLength; ++i) {
        if (shortName[i] >= 0x80) {
            return {};
        }
        ascii += static_cast<char>(shortName[i]);
    }
    return ascii;
}
#endif

// A spreadsheet keeps 15 significant digits, and numbers between these.
constexpr int kSpreadsheetDigits = 15;
constexpr int kMostDecimals = 30;
constexpr double kLargestNumber = 9.99999999999999e307;
constexpr double kSmallestNumber = 2.2250738585072014e-308;

// The space a cell keeps free beside its text, in digits.
constexpr double kCellPadding = 1;
// A line of the default font (11 pt) with its leading, in points: Excel's
// default row height, a little more than DejaVu Sans needs.
constexpr double kLinePoints = 15;
// The highest row a spreadsheet has, in points.
constexpr double kHighestRow = 409;
// Bold letters are this much wider.
constexpr double kBold = 1.12;

// A character's width in digits of a regular font, from above: DejaVu Sans,
// the widest of the fonts a reader shows Calibri with, and Calibri itself.
double characterWidth(char32_t c) {
    constexpr std::u32string_view kWideCyrillic = U"жмшщыюфЖМШЩЫЮФД";
    if (c == U' ' || c == U',' || c == U'.' || c == U';' || c == U':' || c == U'\'' || c == U'!' ||
        c == U'|' || c == U'i' || c == U'l' || c == U'j') {
        return 0.5;
    }
    if (c >= U'0' && c <= U'9') {
        return 1;
    }
    if (c == U'm' || c == U'w' || c == U'M' || c == U'W') {
        return 1.5;
    }
    if (c >= U'a' && c <= U'z') {
        return 1;
    }
    if (c >= U'A' && c <= U'Z') {
        return 1.2;
    }
    if (kWideCyrillic.find(c) != std::u32string_view::npos) {
        return c >= U'а' ? 1.5 : 1.7;
    }
    if ((c >= U'а' && c <= U'я') || c == U'ё') {
        return 1.05;
    }
    if ((c >= U'А' && c <= U'Я') || c == U'Ё') {
        return 1.25;
    }
    return c < 0x80 ? 1 : 1.3;
}

}  // namespace

std::optional<std::string> typedNumberFormat(const TypedNumber& typed) {
    const NumberForm& form = typed.form;
    const double magnitude = std::abs(typed.value);
    if (form.significantDigits > kSpreadsheetDigits || form.decimals > kMostDecimals ||
        magnitude > kLargestNumber || (magnitude != 0 && magnitude < kSmallestNumber)) {
        return std::nullopt;
    }
    std::string code = "0";
    if (form.decimals > 0) {
        code += "." + std::string(static_cast<std::size_t>(form.decimals), '0');
    }
    return form.exponent ? code + "E+00" : code;
}

void TypedNumberFormats::write(lxw_worksheet* sheet, unsigned row, unsigned short column,
                               const std::string& text, const std::optional<TypedNumber>& typed,
                               lxw_format* textFormat) {
    const std::optional<std::string> code =
        typed ? typedNumberFormat(*typed) : std::optional<std::string>();
    if (!code) {
        worksheet_write_string(sheet, row, column, text.c_str(), textFormat);
        return;
    }
    lxw_format*& format = made_[*code];
    if (format == nullptr) {
        format = workbook_add_format(book_);
        format_set_num_format(format, code->c_str());
        if (alignTop_) {
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        }
    }
    worksheet_write_number(sheet, row, column, typed->value, format);
}

double textWidth(std::string_view text, bool bold) {
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
        width += characterWidth(nextCharacter(text, i));
    }
    return bold ? width * kBold : width;
}

int wrappedLines(std::string_view text, double columnWidth, bool bold) {
    const double room = std::max(columnWidth - kCellPadding, 1.0);
    const double blank = textWidth(" ", bold);
    int lines = 0;
    while (true) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view paragraph = text.substr(0, end);
        ++lines;
        double used = 0;
        while (!paragraph.empty()) {
            const std::size_t wordEnd = std::min(paragraph.find(' '), paragraph.size());
            const double word = textWidth(paragraph.substr(0, wordEnd), bold);
            if (used > 0 && used + blank + word > room) {
                ++lines;
                used = 0;
            }
            if (word > room) {
                // Broken into lines, the last of them partly used.
                const double whole = std::ceil(word / room) - 1;
                lines = truncToInt(static_cast<double>(lines) + whole);
                used = word - whole * room;
            } else {
                used += (used > 0 ? blank : 0) + word;
            }
            paragraph = wordEnd < paragraph.size() ? paragraph.substr(wordEnd + 1) : "";
        }
        if (end == text.size()) {
            return lines;
        }
        text.remove_prefix(end + 1);
    }
}

double rowHeight(int lines) {
    return std::min(kLinePoints * std::max(lines, 1), kHighestRow);
}

FileBytes makeXlsx(const std::function<void(lxw_workbook*)>& fill) {
    const CNumbers cNumbers;
    const ScratchFile scratch;
    if (!scratch.made()) {
        return {std::nullopt, "не удалось создать временный файл для книги XLSX"};
    }
#ifdef _WIN32
    std::string temporary = asciiTemporaryFolder();
    lxw_workbook_options options{};
    options.tmpdir = temporary.empty() ? nullptr : temporary.data();
    lxw_workbook* book = workbook_new_opt(scratch.utf8Path().c_str(), &options);
#else
    lxw_workbook* book = workbook_new(scratch.utf8Path().c_str());
#endif
    if (book == nullptr) {
        return {std::nullopt, "не удалось начать книгу XLSX"};
    }
    fill(book);
    if (workbook_close(book) != LXW_NO_ERROR) {
        return {std::nullopt, "не удалось составить книгу XLSX во временной папке"};
    }
    std::optional<std::string> bytes = scratch.contents();
    if (!bytes) {
        return {std::nullopt, "не удалось прочитать составленную книгу XLSX"};
    }
    return {std::move(bytes), {}};
}

}  // namespace sp
