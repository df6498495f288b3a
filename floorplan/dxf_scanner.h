// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dl_dxf.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "floorplan/dxf_collector.h"
#include "floorplan/plan_items.h"

namespace sp::plan_reading {

struct Group {
    int code;
    std::string value;
    std::size_t line;  // of the code, from 1
};

// The DXF text read group by group, within the plan's bounds, and handed to
// dxflib: only the objects and the groups that the rooms need, each value
// checked to be what dxflib can read.
class Scanner {
public:
    Scanner(std::string_view bytes, std::string_view fileName, Collector& collector)
        : bytes_(bytes), name_(fileName), collector_(collector) {}

    std::optional<Fault> run();

private:
    std::optional<std::string_view> nextLine() {
        if (at_ >= bytes_.size()) {
            return std::nullopt;
        }
        const std::size_t end = bytes_.find('\n', at_);
        const std::size_t stop = end == std::string_view::npos ? bytes_.size() : end;
        std::string_view line = bytes_.substr(at_, stop - at_);
        at_ = end == std::string_view::npos ? bytes_.size() : end + 1;
        ++line_;
        return line;
    }
    Fault notDxf(const std::string& why) const {
        return {"Файл " + inQuotes(name_) + " не является чертежом DXF: " + why + "."};
    }
    Fault damaged(const std::string& why) const {
        return {"Чертёж " + inQuotes(name_) + " повреждён: " + why + "."};
    }
    Fault tooLarge(const std::string& why) const {
        return {"Чертёж " + inQuotes(name_) + " слишком велик: " + why + "."};
    }
    // Groups for dxflib, which reads them as a file's lines: it keeps the
    // group being read in members that its handlers of light polylines and
    // MTEXT chunks read, so it takes them through its reader of streams.
    void feed(int code, const std::string& value) {
        text_ += std::to_string(code);
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }
    // dxflib reads the groups fed so far.
    void sync() {
        stream_.str(text_);
        stream_.clear();
        while (stream_.peek() != std::char_traits<char>::eof()) {
            dxf_.readDxfGroups(stream_, &collector_);
        }
        text_.clear();
    }
    // The next group, its value's line read; nothing at the end of the text.
    std::variant<Group, Fault, std::monostate> nextGroup();
    // A group 0: the object before is complete, and this one begins.
    std::optional<Fault> beginObject(const Group& group);
    // Another group: a section's name, a header variable's value, or a group
    // of the object.
    std::optional<Fault> take(Group group);
    // The text's end: the last object complete.
    std::optional<Fault> finish();
    std::optional<Fault> finishObject();
    std::optional<Fault> feedObject();

    std::string_view bytes_;
    std::string_view name_;
    Collector& collector_;
    DL_Dxf dxf_;
    std::string text_;
    std::istringstream stream_;
    std::size_t at_ = 0;
    std::size_t line_ = 0;

    // The object being gathered: its type, its groups and whether it lies
    // in paper space.
    std::string type_;
    std::vector<Group> groups_;
    std::size_t objectLine_ = 0;
    std::string section_;
    bool sectionNamed_ = false;
    std::size_t objects_ = 0;
    std::size_t sections_ = 0;
    // The vertices that follow the last POLYLINE.
    std::size_t vertices_ = 0;
    // The header's variable being gathered, if one that the rooms need.
    std::string variable_;
};

}  // namespace sp::plan_reading
