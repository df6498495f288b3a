// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xlsx_workbook.h"

#include <locale.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace sp {

namespace {

// libxlsxwriter writes a workbook to a named file only: a file of our own in
// the temporary folder, read back and removed.
class ScratchFile {
public:
    ScratchFile() {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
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
    }
    ~ScratchFile() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    std::optional<std::string> contents() const {
        std::ifstream in(path_, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            return std::nullopt;
        }
        return bytes;
    }

private:
    std::string path_;
};

class CNumbers {
public:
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
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t c_;
    locale_t before_ = static_cast<locale_t>(nullptr);
};

}  // namespace

FileBytes makeXlsx(const std::function<void(lxw_workbook*)>& fill) {
    const CNumbers cNumbers;
    const ScratchFile scratch;
    if (!scratch.made()) {
        return {std::nullopt, "не удалось создать временный файл для книги XLSX"};
    }
    lxw_workbook* book = workbook_new(scratch.path().c_str());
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
