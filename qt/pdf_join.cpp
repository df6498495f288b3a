// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/pdf_join.h"

#include <QByteArrayView>
#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

namespace sp {

namespace {

// One object of a file: where it starts and where the next one does.
struct Object {
    // Byte offsets into the file, the end excluded; the last object ends at the cross-reference
    // table.
    qsizetype begin = 0;
    qsizetype end = 0;
};

// A file taken apart: its objects by number, its information, catalog and
// page tree, and the tree's pages in order.
struct PdfFile {
    // Iterates by object number, which need not be the order in the file.
    std::map<long long, Object> objects;
    // Once parse() has returned a file, these three numbers are keys of objects.
    long long info = 0;
    long long root = 0;
    long long pages = 0;
    // Taken from /Kids unchecked; appendPageTree() refuses a number that has no object.
    std::vector<long long> kids;
};

// Skips blanks and line ends from at, then reads a decimal number; nothing when no number stands
// there or it overflows. The position must not lie past the text's end.
std::optional<long long> numberAt(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + at) {
        return std::nullopt;
    }
    return value;
}

// The object that a key refers to in a dictionary: "/Key N 0 R".
std::optional<long long> referenceAfter(std::string_view text, std::string_view key) {
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return numberAt(text, at + key.size());
}

// The view borrows the bytes, so the array must outlive it and stay unchanged.
std::string_view viewOf(const QByteArray& bytes, const Object& object) {
    return std::string_view(bytes.constData() + object.begin,
                            static_cast<std::size_t>(object.end - object.begin));
}

// The part of an object that may hold references: all of it but a stream's
// data.
std::size_t dictionaryEnd(std::string_view object) {
    // The closing ">>" is kept with the dictionary. Stream data is left out because its bytes
    // could look like a reference by chance, and changing them would damage the stream.
    const std::size_t stream = object.find(">>\nstream\n");
    return stream == std::string_view::npos ? object.size() : stream + 2;
}

// Works from the end of the file backwards: startxref leads to the table, the table to the
// objects, the trailer to the information and catalog, the catalog to the page tree and that to
// the pages. A step that fails gives nothing.
std::optional<PdfFile> parse(const QByteArray& bytes) {
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The last occurrence counts, as the word may also turn up in earlier data.
    const std::size_t start = text.rfind("startxref");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    // 9 is the length of "startxref". The offset it gives must lie before it and point at "xref".
    const auto xref = numberAt(text, start + 9);
    if (!xref || *xref <= 0 || static_cast<std::size_t>(*xref) >= start ||
        text.substr(static_cast<std::size_t>(*xref), 4) != "xref") {
        return std::nullopt;
    }
    // "xref", the first object's number (0) and the count, then a line of
    // 20 bytes an object.
    const auto pastNumber = [&](std::size_t at) {
        // Gives the position just past the next number, or npos when the text runs out; hence the
        // npos checks on each step below.
        at = text.find_first_not_of(" \r\n", at);
        return at == std::string_view::npos ? at : text.find_first_of(" \r\n", at);
    };
    std::size_t at = static_cast<std::size_t>(*xref) + 4;
    const auto first = numberAt(text, at);
    at = pastNumber(at);
    const auto count = at == std::string_view::npos ? std::nullopt : numberAt(text, at);
    at = at == std::string_view::npos ? at : pastNumber(at);
    // The line end after the count; the first entry starts one byte later.
    const std::size_t entries = at == std::string_view::npos ? at : text.find('\n', at);
    if (!first || *first != 0 || !count || *count <= 0 || entries == std::string_view::npos ||
        entries + 1 + static_cast<std::size_t>(*count) * 20 > start) {
        return std::nullopt;
    }
    PdfFile file;
    std::vector<std::pair<qsizetype, long long>> starts;
    // Entry 0 is the head of the free list and never an object.
    for (long long n = 1; n < *count; ++n) {
        const std::string_view entry =
            text.substr(entries + 1 + static_cast<std::size_t>(n) * 20, 20);
        const auto offset = numberAt(entry, 0);
        // An entry is ten digits of offset, a space, five of generation, a space and the type,
        // which therefore stands at 10 + 1 + 5 + 1 = 17.
        if (entry.size() < 18 || entry[17] != 'n' || !offset || *offset == 0) {
            continue;  // a free entry, or a number taken and never written
        }
        if (*offset < 0 || *offset >= *xref) {
            return std::nullopt;
        }
        starts.emplace_back(static_cast<qsizetype>(*offset), n);
    }
    // The table gives only where objects start, so sorting by offset finds where each ends. With
    // object 1 at 300, object 2 at 15 and the table at 500, object 2 spans 15 to 300 and object 1
    // spans 300 to 500.
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end =
            i + 1 < starts.size() ? starts[i + 1].first : static_cast<qsizetype>(*xref);
        file.objects[starts[i].second] = Object{starts[i].first, end};
    }
    // The trailer stands right before startxref, so its keys are sought in the last 200 bytes
    // before that word and not among the objects.
    const std::string_view trailer = text.substr(start > 200 ? start - 200 : 0);
    const auto info = referenceAfter(trailer, "/Info");
    const auto root = referenceAfter(trailer, "/Root");
    // These checks come before the lookups below, where operator[] would quietly add an empty
    // object for a missing number.
    if (!info || !root || !file.objects.contains(*root) || !file.objects.contains(*info)) {
        return std::nullopt;
    }
    file.info = *info;
    file.root = *root;
    const auto pages = referenceAfter(viewOf(bytes, file.objects[*root]), "/Pages");
    if (!pages || !file.objects.contains(*pages)) {
        return std::nullopt;
    }
    file.pages = *pages;
    const std::string_view tree = viewOf(bytes, file.objects[*pages]);
    // A missing "/Kids" gives npos, which find() passes on, so the one test below covers the key
    // and both brackets.
    const std::size_t kids = tree.find('[', tree.find("/Kids"));
    const std::size_t kidsEnd = tree.find(']', kids);
    if (kids == std::string_view::npos || kidsEnd == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view list = tree.substr(kids + 1, kidsEnd - kids - 1);
    // Reads a number, then drops everything through its "R": "[4 0 R 9 0 R]" gives 4 and 9.
    while (const auto kid = numberAt(list, 0)) {
        file.kids.push_back(*kid);
        const std::size_t next = list.find('R');
        if (next == std::string_view::npos) {
            break;
        }
        list.remove_prefix(next + 1);
    }
    if (file.kids.empty()) {
        return std::nullopt;
    }
    return file;
}

// Copies text with every reference "N 0 R" numbered anew by renumber.
template <typename Renumber>
void appendRenumbered(QByteArray& out, std::string_view text, const Renumber& renumber) {
    // Everything before this position is already in out.
    std::size_t copied = 0;
    for (std::size_t r = text.find(" 0 R"); r != std::string_view::npos;
         r = text.find(" 0 R", r + 4)) {
        std::size_t digits = r;
        // Walks back from " 0 R" over the object's number, but not into text already copied.
        while (digits > copied && text[digits - 1] >= '0' && text[digits - 1] <= '9') {
            --digits;
        }
        // The digits must be a whole token, so a delimiter has to stand before them.
        const bool delimited = digits > 0 && std::string_view(" [/\n<").find(text[digits - 1]) !=
                                                 std::string_view::npos;
        if (digits == r || !delimited) {
            continue;
        }
        const auto number = numberAt(text, digits);
        out.append(text.data() + copied, static_cast<qsizetype>(digits - copied));
        out.append(QByteArray::number(renumber(*number)));
        // Only the digits are replaced; " 0 R" goes out with the next piece. With 7 becoming 12,
        // "/Font 7 0 R" is written as "/Font ", "12" and then " 0 R".
        copied = r;
    }
    out.append(text.data() + copied, static_cast<qsizetype>(text.size() - copied));
}

// The objects kept, numbered from 1 in the order they are written: all of
// the first file's, and of every other file all but its information,
// catalog and page tree, whose pages join the first file's tree.
struct Numbering {
    // Old number to new, at the same index as the file; an object that is left out has no entry.
    std::vector<std::map<long long, long long>> numbers;  // of each file's objects
    long long next = 1;                                   // past the last
};

Numbering numberObjects(const std::vector<PdfFile>& parsed) {
    Numbering numbering;
    numbering.numbers.resize(parsed.size());
    for (std::size_t f = 0; f < parsed.size(); ++f) {
        // If the first file has objects 1 to 10 and the second 1 to 8, with 1, 2 and 3 its
        // information, catalog and tree, the second's 4 to 8 become 11 to 15.
        for (const auto& [n, object] : parsed[f].objects) {
            if (f > 0 && (n == parsed[f].info || n == parsed[f].root || n == parsed[f].pages)) {
                continue;
            }
            numbering.numbers[f][n] = numbering.next++;
        }
    }
    return numbering;
}

// The first file's page tree with every file's pages; false when it is not
// as the writer writes it.
bool appendPageTree(QByteArray& out, std::string_view text, const std::vector<PdfFile>& parsed,
                    const Numbering& numbering) {
    // parse() has already found this array in the same object, so both brackets are there.
    const std::size_t kids = text.find('[', text.find("/Kids"));
    const std::size_t kidsEnd = text.find(']', kids);
    const std::size_t count = text.find("/Count");
    const std::size_t countEnd = text.find_first_of("\r\n", count);
    // The pieces below are copied in the order array, then count, so "/Count" must follow the
    // array.
    if (count == std::string_view::npos || countEnd == std::string_view::npos || count < kidsEnd) {
        return false;
    }
    std::size_t pages = 0;
    out.append(text.data(), static_cast<qsizetype>(kids + 1));
    for (std::size_t g = 0; g < parsed.size(); ++g) {
        for (const long long kid : parsed[g].kids) {
            // Looked up in the page's own file, because the same number means different objects in
            // different files.
            const auto number = numbering.numbers[g].find(kid);
            if (number == numbering.numbers[g].end()) {
                return false;
            }
            out.append("\n" + QByteArray::number(number->second) + " 0 R");
            ++pages;
        }
    }
    out.append(text.data() + kidsEnd, static_cast<qsizetype>(count - kidsEnd));
    // The old count covered the first file alone; each kid counts as one page.
    out.append("/Count " + QByteArray::number(static_cast<qulonglong>(pages)));
    out.append(text.data() + countEnd, static_cast<qsizetype>(text.size() - countEnd));
    return true;
}

// The cross-reference table of the objects at offsets (from number 1) and
// the trailer.
void appendXrefAndTrailer(QByteArray& out, const std::vector<qsizetype>& offsets, long long info,
                          long long root) {
    // Taken before anything is appended, as startxref must point at the word "xref".
    const qsizetype xref = out.size();
    // Slot 0 belongs to the free entry, so the vector's size is the highest number plus one, which
    // is what /Size holds.
    const auto size = static_cast<long long>(offsets.size());
    out.append("xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n");
    for (long long n = 1; n < size; ++n) {
        // Each entry must be exactly 20 bytes, as readers find entry n by multiplying: offset 1234
        // gives "0000001234 00000 n ", then the line end.
        out.append(
            QByteArray::number(offsets[static_cast<std::size_t>(n)]).rightJustified(10, '0') +
            " 00000 n \n");
    }
    out.append("trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info " +
               QByteArray::number(info) + " 0 R\n/Root " + QByteArray::number(root) +
               " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

}  // namespace

std::optional<QByteArray> joinPdfFiles(const std::vector<QByteArray>& files) {
    if (files.empty()) {
        return std::nullopt;
    }
    // A single file is returned byte for byte, without being parsed.
    if (files.size() == 1) {
        return files.front();
    }
    std::vector<PdfFile> parsed;
    for (const QByteArray& bytes : files) {
        std::optional<PdfFile> file = parse(bytes);
        if (!file) {
            // One file that cannot be taken apart fails the whole join, so no pages go missing
            // unnoticed.
            return std::nullopt;
        }
        parsed.push_back(std::move(*file));
    }
    const Numbering numbering = numberObjects(parsed);
    // The first file's numbers, which hold all of its objects.
    const std::map<long long, long long>& first = numbering.numbers[0];
    if (!first.contains(parsed[0].pages) || !first.contains(parsed[0].info) ||
        !first.contains(parsed[0].root)) {
        return std::nullopt;
    }
    const long long tree = first.at(parsed[0].pages);
    qsizetype total = 0;
    for (const QByteArray& bytes : files) {
        total += bytes.size();
    }
    QByteArray out;
    out.reserve(total);
    // The header: the version and the line that says the file is binary.
    qsizetype firstObject = files[0].size();
    // The map runs by number, so the object that comes first in the file has to be searched for.
    for (const auto& [n, object] : parsed[0].objects) {
        firstObject = std::min(firstObject, object.begin);
    }
    out.append(files[0].constData(), firstObject);
    // Indexed by new number, with slot 0 for the free entry.
    std::vector<qsizetype> offsets(static_cast<std::size_t>(numbering.next), 0);
    for (std::size_t f = 0; f < parsed.size(); ++f) {
        const PdfFile& file = parsed[f];
        const std::map<long long, long long>& numbers = numbering.numbers[f];
        const auto renumber = [&](long long n) {
            // A page names its parent, the page tree of its own file. The other files' trees are
            // not written, so such references are turned to the joined tree.
            if (n == file.pages) {
                return tree;
            }
            const auto found = numbers.find(n);
            return found == numbers.end() ? n : found->second;
        };
        for (const auto& [n, object] : file.objects) {
            const auto number = numbers.find(n);
            // Information, catalog or page tree of a later file: not written.
            if (number == numbers.end()) {
                continue;
            }
            // Recorded before the object is written, as the table must point at its first byte.
            offsets[static_cast<std::size_t>(number->second)] = out.size();
            const std::string_view text = viewOf(files[f], object);
            if (f == 0 && n == file.pages) {
                if (!appendPageTree(out, text, parsed, numbering)) {
                    return std::nullopt;
                }
                continue;
            }
            // The old number stands before " 0 obj" and is replaced: with 7 becoming 12, "7 0 obj"
            // is written as "12 0 obj".
            const std::size_t header = text.find(" 0 obj");
            if (header == std::string_view::npos) {
                return std::nullopt;
            }
            out.append(QByteArray::number(number->second));
            const std::size_t dictionary = dictionaryEnd(text);
            appendRenumbered(out, text.substr(header, dictionary - header), renumber);
            // The rest, a stream's data included, is copied byte for byte, so the length given in
            // its dictionary still holds.
            out.append(text.data() + dictionary, static_cast<qsizetype>(text.size() - dictionary));
        }
    }
    appendXrefAndTrailer(out, offsets, first.at(parsed[0].info), first.at(parsed[0].root));
    return out;
}

}  // namespace sp
