// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project_file.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <variant>

#include "core/room_fields.h"
#include "model/text_counting.h"
#include "project/bounded_file.h"
#include "project/text_encoding.h"

namespace sp {

namespace {

using Json = nlohmann::json;
// Written with an order of keys of its own: format and version first, the
// room's name before its fields.
using OrderedJson = nlohmann::ordered_json;

// Version 1 nests two levels; unknown keys may hold more, up to this.
constexpr std::size_t kMaxJsonDepth = 64;
// The plan's file name and each layer's name hold at most this many
// characters, and there are at most this many layers.
constexpr std::size_t kMaxPlanTextLength = 1000;
constexpr std::size_t kMaxPlanLayers = 10000;

// Reads the whole text for its syntax, keeping nothing, and notes where it
// broke off and whether for nesting too deep; the parse that builds the
// values then runs only on text that this one accepted.
class SyntaxCheck final : public nlohmann::json_sax<Json> {
public:
    // True tells the parser to go on. The values are dropped, since the check needs just the
    // nesting and the place of an error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        // The parser reports the position here and nowhere else, so it is kept for the message;
        // false ends the parse.
        errorAt_ = position;
        return false;
    }

    // The number of characters read up to and including the one where the
    // syntax broke (one past the end for an early end), when it broke.
    std::optional<std::size_t> errorAt() const { return errorAt_; }
    bool tooDeep() const { return tooDeep_; }

private:
    // Counts the objects and arrays now open. The 64th level passes; the 65th sets tooDeep_ and
    // its false stops the parse. The parser does not call parse_error for such a stop, so tooDeep_
    // is what tells it from broken syntax.
    bool enter() {
        tooDeep_ = ++depth_ > kMaxJsonDepth;
        return !tooDeep_;
    }
    bool leave() {
        --depth_;
        return true;
    }

    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    std::optional<std::size_t> errorAt_;
};

std::string quoted(std::string_view name) {
    return "«" + std::string(name) + "»";
}

// For a text that cannot be recognised as a project at all: wrong encoding, no JSON, or no format
// key of ours. Once the format is recognised, faults in the contents go through damaged instead.
ProjectRead notAProject(std::string_view fileName, std::string_view reason) {
    return {std::nullopt, "Файл " + quoted(fileName) +
                              " не является проектом SounderPlan: " + std::string(reason) + "."};
}

ProjectRead damaged(std::string_view fileName, std::string_view reason) {
    return {std::nullopt,
            "Файл проекта " + quoted(fileName) + " повреждён: " + std::string(reason) + "."};
}

// Where a byte lies as an editor shows it, which shows no byte-order mark.
std::string placeText(std::string_view text, std::size_t offset) {
    // An offset inside the mark is left alone, because the subtraction would wrap. With the
    // three-byte mark present, offset 3 is the first character an editor shows and becomes 0.
    if (text.starts_with(kUtf8Bom) && offset >= kUtf8Bom.size()) {
        text.remove_prefix(kUtf8Bom.size());
        offset -= kUtf8Bom.size();
    }
    const TextPlace place = placeOf(text, offset);
    return "в строке " + std::to_string(place.line) + ", столбце " + std::to_string(place.column);
}

// What a room's mounting must be, as a message says it.
std::string mountingRule() {
    std::string rule = "поле \"" + std::string(kMountingKey) + "\" должно быть";
    // The names are taken by reference because the first is recognised by its address, and a copy
    // would have another one. The first is preceded by a space and the later ones by "или".
    for (const MountingName& name : kMountingNames) {
        rule +=
            (&name == &kMountingNames.front() ? " \"" : " или \"") + std::string(name.key) + "\"";
    }
    return rule;
}

std::string withoutExtension(std::string_view fileName) {
    // Just the last extension goes: "дом.v2.json" becomes "дом.v2". The way through utf8Path and
    // utf8Text keeps Cyrillic names whole where the system's narrow encoding is not UTF-8.
    return utf8Text(utf8Path(fileName).stem());
}

bool isBlankText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The details of a file's "details" value, or why they cannot be read.
std::variant<ProjectDetails, std::string> readDetails(const Json& value) {
    if (!value.is_object()) {
        return std::string("поле \"details\" не является объектом JSON");
    }
    ProjectDetails details;
    for (const DetailField& field : kDetailFields) {
        const auto it = value.find(field.key);
        if (it == value.end()) {
            // A missing key leaves the detail empty, which matches projectJson: it writes no key
            // for an empty detail.
            continue;
        }
        const std::string where = "в поле \"details\" поле \"" + std::string(field.key) + "\"";
        if (!it->is_string()) {
            return where + " не является строкой";
        }
        const auto& text = it->get_ref<const std::string&>();
        if (utf8Characters(text) > kMaxDetailLength) {
            return where + " длиннее " + std::to_string(kMaxDetailLength) + " знаков";
        }
        details.*field.text = text;
    }
    return details;
}

// A finite number, or nothing.
std::optional<double> finiteNumber(const Json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    // Integers are converted too, so 5 and 5.0 read alike.
    const double number = value.get<double>();
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// Gives nothing for any fault, be it a missing key, an origin that is not a pair or a value that
// is no number; readRoom answers them all with one message. Keys other than origin and angle are
// ignored.
std::optional<RoomPlacement> readPlacement(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto origin = value.find("origin");
    const auto angle = value.find("angle");
    if (origin == value.end() || angle == value.end() || !origin->is_array() ||
        origin->size() != 2) {
        return std::nullopt;
    }
    // The size was tested first because indexing a const JSON array does not check its bounds.
    const auto x = finiteNumber((*origin)[0]);
    const auto y = finiteNumber((*origin)[1]);
    const auto a = finiteNumber(*angle);
    if (!x || !y || !a) {
        return std::nullopt;
    }
    return RoomPlacement{*x, *y, *a};
}

std::optional<Polygon> readOutline(const Json& value) {
    // The count is tested before anything is reserved or copied, so an overlong list costs nothing
    // more than this line.
    if (!value.is_array() || value.size() < 3 || value.size() > kMostOutlineVertices) {
        return std::nullopt;
    }
    Polygon outline;
    outline.reserve(value.size());
    for (const Json& vertex : value) {
        if (!vertex.is_array() || vertex.size() != 2) {
            return std::nullopt;
        }
        const auto x = finiteNumber(vertex[0]);
        const auto y = finiteNumber(vertex[1]);
        if (!x || !y) {
            return std::nullopt;
        }
        outline.push_back({*x, *y});
    }
    // Whether sides cross can be asked only of the finished outline, and it is the costly step, so
    // it comes last. readRoom has counted the outline's side pairs against the file's total before
    // calling here.
    if (!isSimple(outline)) {
        return std::nullopt;
    }
    return outline;
}

std::variant<FloorPlan, std::string> readPlanSource(const Json& value) {
    // One description of the expected form serves for missing keys, wrong types and unknown units
    // alike; a file name that is too long and too many layers have messages of their own.
    const std::string shape =
        "поле \"plan\" должно быть объектом {\"file\": имя, \"units\": \"mm\", \"cm\", "
        "\"m\", \"in\" или \"ft\", \"layers\": [слои]}";
    if (!value.is_object()) {
        return shape;
    }
    const auto file = value.find("file");
    const auto units = value.find("units");
    const auto layers = value.find("layers");
    if (file == value.end() || units == value.end() || layers == value.end() ||
        !file->is_string() || !units->is_string() || !layers->is_array()) {
        return shape;
    }
    FloorPlan plan;
    plan.file = file->get<std::string>();
    // The key must match the table exactly, so "units": "MM" is answered with the description
    // above.
    const auto key = planUnitsOfKey(units->get_ref<const std::string&>());
    if (!key) {
        return shape;
    }
    plan.units = *key;
    if (utf8Characters(plan.file) > kMaxPlanTextLength) {
        return "в поле \"plan\" имя файла длиннее " + std::to_string(kMaxPlanTextLength) +
               " знаков";
    }
    if (layers->size() > kMaxPlanLayers) {
        return "в поле \"plan\" больше " + std::to_string(kMaxPlanLayers) + " слоёв";
    }
    for (const Json& layer : *layers) {
        if (!layer.is_string() ||
            utf8Characters(layer.get_ref<const std::string&>()) > kMaxPlanTextLength) {
            return shape;
        }
        plan.layers.push_back(layer.get<std::string>());
    }
    return plan;
}

}  // namespace

// Builds the file as one JSON value and turns it into text at the end. The rooms are built first,
// since the version depends on whether one of them has an outline, and are attached last, so that
// they follow the head in the text. What is empty or absent is left out, which readProject takes
// as the default.
std::string projectJson(const Project& project, const std::optional<std::string>& recoveredFrom) {
    OrderedJson rooms = OrderedJson::array();
    bool shaped = false;
    for (const Room& room : project.rooms) {
        OrderedJson r;
        r["name"] = room.name;
        for (const RoomField& field : kRoomFields) {
            r[std::string(field.key)] = room.inputs.*field.text;
        }
        r[std::string(kMountingKey)] = std::string(mountingKey(room.inputs.mounting));
        // A placement is on the project's plan: without one it means nothing.
        if (room.placement && project.plan) {
            OrderedJson placement;
            // A braced list of two numbers becomes a JSON array, here the [x, y] that
            // readPlacement expects.
            placement["origin"] = {room.placement->x, room.placement->y};
            placement["angle"] = room.placement->angle;
            r["placement"] = std::move(placement);
        }
        if (!room.inputs.outline.empty()) {
            OrderedJson outline = OrderedJson::array();
            for (const Vertex& v : room.inputs.outline) {
                outline.push_back({v.x, v.y});
            }
            r["outline"] = std::move(outline);
            shaped = true;
        }
        rooms.push_back(std::move(r));
    }
    OrderedJson file;
    // Keys are written in the order they are set, so this one opens the file when it is present.
    // readProject finds it by name wherever it stands.
    if (recoveredFrom) {
        file[std::string(kRecoveredFromKey)] = *recoveredFrom;
    }
    file["format"] = std::string(kProjectFormat);
    // A reader refuses versions above its own. A project without outlines is therefore marked 1,
    // which keeps it open to readers that stop at version 1; a single outline raises it to
    // kProjectVersion.
    file["version"] = shaped ? kProjectVersion : 1;
    file["name"] = project.name;
    if (!project.details.empty()) {
        OrderedJson details = OrderedJson::object();
        for (const DetailField& field : kDetailFields) {
            if (const std::string& text = project.details.*field.text; !text.empty()) {
                details[field.key] = text;
            }
        }
        file["details"] = std::move(details);
    }
    if (project.plan) {
        OrderedJson plan;
        plan["file"] = project.plan->file;
        plan["units"] = std::string(planUnitsKey(project.plan->units));
        plan["layers"] = project.plan->layers;
        file["plan"] = std::move(plan);
    }
    file["rooms"] = std::move(rooms);
    // Indents by two spaces and leaves Cyrillic unescaped. With the replace handler a name holding
    // invalid UTF-8 is written with replacement characters, where the default handler would throw
    // and nothing would be saved.
    return file.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

namespace {

// The file's JSON, or why it is none: too large, not UTF-8, empty, nested
// too deep or not JSON at all.
std::variant<Json, ProjectRead> parsedJson(std::string_view bytes, std::string_view fileName) {
    // Tested first, so that an oversized text is not scanned at all.
    if (bytes.size() > kMaxProjectFileBytes) {
        return ProjectRead{std::nullopt, fileTooLargeText(fileName, kMaxProjectFileBytes)};
    }
    // Comes before the syntax check, so that a file in another encoding is reported as such and
    // not as a JSON error at some odd place.
    if (const auto bad = invalidUtf8At(bytes)) {
        return notAProject(fileName, placeText(bytes, *bad) + " текст не в кодировке UTF-8");
    }
    // The byte-order mark is not among the blanks of isBlankText, so a file holding nothing else
    // needs the second test.
    if (isBlankText(bytes) || bytes == kUtf8Bom) {
        return notAProject(fileName, "файл пуст");
    }
    SyntaxCheck check;
    if (!Json::sax_parse(bytes, &check)) {
        if (check.tooDeep()) {
            return notAProject(
                fileName, "вложенность JSON глубже " + std::to_string(kMaxJsonDepth) + " уровней");
        }
        // The position counts the bytes read including the faulty one, so the fault lies one
        // before it: 1 means offset 0. A position of 0 stays 0, as taking one away would wrap.
        const std::size_t offset = check.errorAt().value_or(1);
        return notAProject(fileName,
                           "ошибка JSON " + placeText(bytes, offset > 0 ? offset - 1 : 0));
    }
    // This call throws on bad text, but the check above has just accepted the same bytes.
    return Json::parse(bytes);
}

// Why the JSON is no project file this program reads: not one of ours, no
// version, or a newer one. Nothing when it is.
std::optional<ProjectRead> formatFault(const Json& file, std::string_view fileName) {
    // An array or a bare value gets the end iterator and so the same message as an object without
    // the key. The format is tested before the version, since a version number says nothing in a
    // file of another kind.
    const auto format = file.is_object() ? file.find("format") : file.end();
    if (format == file.end() || !format->is_string() ||
        format->get<std::string>() != kProjectFormat) {
        return notAProject(
            fileName, "нет поля \"format\" со значением \"" + std::string(kProjectFormat) + "\"");
    }
    const auto version = file.find("version");
    if (version == file.end()) {
        return damaged(fileName, "нет поля \"version\"");
    }
    // The parser stores 2 as unsigned, -1 as signed and 2.0 as a float, so the last two are
    // refused here, and 0 by the second test.
    if (!version->is_number_unsigned() || version->get<std::uint64_t>() < 1) {
        return damaged(fileName, "поле \"version\" должно быть целым положительным числом");
    }
    // A newer file is not called damaged, since updating the program may open it. Past this
    // function the version is not looked at again: readRoom takes an outline in a version 1 file
    // too.
    if (const auto v = version->get<std::uint64_t>(); v > kProjectVersion) {
        return ProjectRead{
            std::nullopt,
            "Файл " + quoted(fileName) + " записан более новой версией SounderPlan: версия файла " +
                std::to_string(v) + ", а эта программа читает файлы версии " +
                std::to_string(kProjectVersion) + ". Чтобы открыть его, обновите программу."};
    }
    return std::nullopt;
}

// The project's name, details and plan into project; what is wrong with
// them otherwise.
std::optional<std::string> readHead(const Json& file, std::string_view fileName, Project& project) {
    const auto name = file.find("name");
    // A missing name is no fault: "Школа.json" then gives the project the name "Школа". A name of
    // another type is refused.
    if (name == file.end()) {
        project.name = withoutExtension(fileName);
    } else if (name->is_string()) {
        project.name = name->get<std::string>();
    } else {
        return "поле \"name\" не является строкой";
    }
    if (const auto details = file.find("details"); details != file.end()) {
        auto read = readDetails(*details);
        // A string in the variant is the fault and ends the reading; otherwise the variant holds
        // the details.
        if (auto* fault = std::get_if<std::string>(&read)) {
            return std::move(*fault);
        }
        project.details = std::get<ProjectDetails>(std::move(read));
    }
    if (const auto plan = file.find("plan"); plan != file.end()) {
        auto read = readPlanSource(*plan);
        if (auto* fault = std::get_if<std::string>(&read)) {
            return std::move(*fault);
        }
        project.plan = std::get<FloorPlan>(std::move(read));
    }
    return std::nullopt;
}

// Room number number (from 1) of the list, or what is wrong with it; a
// placement needs the project's plan.
std::variant<Room, std::string> readRoom(const Json& r, std::size_t number, bool hasPlan,
                                         std::uint64_t& sidePairsChecked) {
    const std::string which = std::to_string(number);
    if (!r.is_object()) {
        return "помещение " + which + " не является объектом JSON";
    }
    // The text of a key, or why there is none.
    std::string fault;
    // Returns an empty string on a fault, but an empty string is also a valid value, so callers
    // must look at fault and not at the result.
    auto text = [&](std::string_view key) -> std::string {
        const auto it = r.find(std::string(key));
        if (it == r.end()) {
            fault = "у помещения " + which + " нет поля \"" + std::string(key) + "\"";
            return {};
        }
        if (!it->is_string()) {
            fault =
                "у помещения " + which + " поле \"" + std::string(key) + "\" не является строкой";
            return {};
        }
        return it->get<std::string>();
    };
    Room room;
    room.name = text("name");
    for (const RoomField& field : kRoomFields) {
        // Stops asking after the first fault, because a later one would overwrite it and the
        // message would name the wrong key.
        if (fault.empty()) {
            room.inputs.*field.text = text(field.key);
        }
    }
    const std::string mounting = fault.empty() ? text(kMountingKey) : std::string{};
    if (!fault.empty()) {
        return fault;
    }
    const std::optional<Mounting> known = mountingOfKey(mounting);
    if (!known) {
        return "у помещения " + which + " " + mountingRule();
    }
    room.inputs.mounting = *known;
    if (const auto placement = r.find("placement"); placement != r.end()) {
        // The form is checked before the plan, so a malformed placement is reported as such even
        // in a project without a plan.
        room.placement = readPlacement(*placement);
        if (!room.placement) {
            return "у помещения " + which +
                   " поле \"placement\" должно быть объектом "
                   "{\"origin\": [x, y], \"angle\": угол}";
        }
        // projectJson drops placements when there is no plan, so files it wrote do not end here.
        if (!hasPlan) {
            return "у помещения " + which + " есть \"placement\", а у проекта нет \"plan\"";
        }
    }
    // The pairs are added to the total before readOutline runs, so the crossing check does not
    // start on an outline that takes the file past the limit. The total belongs to the caller and
    // grows from room to room. A value that is no array adds nothing and is refused by
    // readOutline.
    if (const auto outline = r.find("outline"); outline != r.end()) {
        // The outlines' sides are checked pair by pair: a file holds at
        // most so many pairs in all.
        if (outline->is_array() &&
            (sidePairsChecked += sidePairs(outline->size())) > kMostSidePairs) {
            return "контуры помещений до помещения " + which +
                   " включительно слишком сложны: в них больше " + std::to_string(kMostSidePairs) +
                   " пар сторон";
        }
        std::optional<Polygon> read = readOutline(*outline);
        if (!read) {
            return "у помещения " + which + " поле \"outline\" должно быть списком от 3 до " +
                   std::to_string(kMostOutlineVertices) +
                   " вершин [x, y] контура, стороны которого не пересекаются";
        }
        room.inputs.outline = *std::move(read);
    }
    return room;
}

}  // namespace

// Goes from the text to JSON, then the format, the head and the rooms, and returns at the first
// fault without a project, so a caller gets a whole project or none.
ProjectRead readProject(std::string_view bytes, std::string_view fileName) {
    std::variant<Json, ProjectRead> parsed = parsedJson(bytes, fileName);
    if (auto* fault = std::get_if<ProjectRead>(&parsed)) {
        return std::move(*fault);
    }
    // A reference into parsed, as are the iterators taken from it below, so parsed must stay in
    // place until the rooms are read.
    const Json& file = std::get<Json>(parsed);
    if (auto fault = formatFault(file, fileName)) {
        return *std::move(fault);
    }

    Project project;
    std::string recoveredFrom;
    // A value that is not a string is passed over without a message, unlike a wrong type in the
    // project's own fields.
    if (const auto from = file.find(std::string(kRecoveredFromKey));
        from != file.end() && from->is_string()) {
        recoveredFrom = from->get<std::string>();
    }
    // Must come before the rooms: readRoom has to know whether the project has a plan.
    if (auto fault = readHead(file, fileName, project)) {
        return damaged(fileName, *fault);
    }

    const auto rooms = file.find("rooms");
    if (rooms == file.end() || !rooms->is_array()) {
        return damaged(fileName, "нет списка помещений \"rooms\"");
    }
    // Checked before the reserve, so the memory set aside is bounded by kMaxProjectRooms.
    if (rooms->size() > kMaxProjectRooms) {
        return {std::nullopt, "Файл " + quoted(fileName) + " слишком велик: в нём больше " +
                                  std::to_string(kMaxProjectRooms) + " помещений."};
    }
    project.rooms.reserve(rooms->size());
    std::uint64_t sidePairsChecked = 0;
    // Raised before each call, so the room at index 0 is named "помещение 1" in messages.
    std::size_t number = 0;
    for (const Json& r : *rooms) {
        std::variant<Room, std::string> room =
            readRoom(r, ++number, project.plan.has_value(), sidePairsChecked);
        if (const auto* fault = std::get_if<std::string>(&room)) {
            return damaged(fileName, *fault);
        }
        project.rooms.push_back(std::get<Room>(std::move(room)));
    }
    return {std::move(project), {}, std::move(recoveredFrom)};
}

// The file is read under the same limit that parsedJson tests, so that test matters to callers who
// pass readProject bytes of their own. The bare file name, not the whole path, goes into messages
// and stands in for a missing project name.
ProjectRead loadProject(const std::filesystem::path& path) {
    FileBytes file = readBoundedFile(path, kMaxProjectFileBytes);
    if (!file.bytes) {
        return {std::nullopt, std::move(file.error)};
    }
    return readProject(*file.bytes, displayName(path));
}

}  // namespace sp
