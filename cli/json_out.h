// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command-line tool's JSON, written straight into text: compact, the
// keys of each object in order, numbers and strings byte for byte as Qt's
// QJsonDocument writes them, at a small part of its cost (a batch of large
// rooms spent most of its time building and freeing Qt's JSON values).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sp::cli {

// A JSON value's text.
using JsonText = std::string;

inline const JsonText kJsonNull = "null";

JsonText jsonString(std::string_view utf8);
// Finite reals in their shortest form that reads back the same; null for
// the infinities and NaN, which JSON has not.
JsonText jsonNumber(double value);
JsonText jsonInteger(long long value);
JsonText jsonBool(bool value);
JsonText jsonArray(const std::vector<JsonText>& items);

// An object's members, written with their keys in order, as Qt keeps them.
class JsonObject {
public:
    JsonObject& add(std::string key, JsonText value);
    JsonText text() const;

private:
    std::vector<std::pair<std::string, JsonText>> members_;
};

}  // namespace sp::cli
