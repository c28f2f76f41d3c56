#pragma once
// Reading a driver request's fields, with errors that name the field and what it held.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/FieldCodec.h"
#include "engine/Result.h"

namespace engine::driver_args {

using Json = nlohmann::json;

inline Result<std::string> StringArg(const Json& r, const char* key) {
    if (!r.contains(key)) return Fail(std::string("missing \"") + key + "\"");
    if (!r[key].is_string())
        return Fail(std::string("\"") + key + "\" must be a string, got " + DescribeJson(r[key]));
    return r[key].get<std::string>();
}

inline Result<double> NumberArg(const Json& r, const char* key) {
    if (!r.contains(key)) return Fail(std::string("missing \"") + key + "\"");
    if (!r[key].is_number())
        return Fail(std::string("\"") + key + "\" must be a number, got " + DescribeJson(r[key]));
    return r[key].get<double>();
}

}  // namespace engine::driver_args
