#include "tools/level_maker/DocumentText.h"

#include <charconv>
#include <cmath>

namespace level_maker {
namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the value. Values that are exactly a float (the scene's
// numbers come from float fields) are shortened as floats, so the float the engine reads is the same.
std::string Number(double v) {
    if (!std::isfinite(v)) return "null";  // as the library writes them
    char buf[64];
    const float f = static_cast<float>(v);
    auto r = static_cast<double>(f) == v ? std::to_chars(buf, buf + sizeof buf, f)
                                         : std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, r.ptr);
    // A decimal point keeps it a floating-point number for every reader.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

bool Plain(const Json& j) {
    return !j.is_array() && !j.is_object();
}

std::string Scalar(const Json& j) {
    if (j.is_number_float()) return Number(j.get<double>());
    return j.dump();
}

void Write(const Json& j, int depth, std::string& out) {
    const std::string pad(static_cast<std::size_t>(depth), ' ');
    const std::string inner(static_cast<std::size_t>(depth) + 1, ' ');
    if (j.is_array()) {
        if (j.empty()) {
            out += "[]";
            return;
        }
        bool plain = true;
        for (const Json& e : j) plain = plain && Plain(e);
        if (plain) {
            std::string line = "[";
            for (std::size_t i = 0; i < j.size(); ++i) line += (i ? ", " : "") + Scalar(j[i]);
            line += "]";
            if (line.size() <= kShortArray) {
                out += line;
                return;
            }
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += inner;
            Write(j[i], depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
        return;
    }
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        std::size_t i = 0;
        for (const auto& [key, value] : j.items()) {
            out += inner + Json(key).dump() + ": ";
            Write(value, depth + 1, out);
            out += ++i < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
        return;
    }
    out += Scalar(j);
}

}  // namespace

std::string DocumentText(const Json& document) {
    std::string out;
    Write(document, 0, out);
    out += "\n";
    return out;
}

}  // namespace level_maker
