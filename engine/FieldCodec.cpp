/*
 * Turns JSON values into floats, theme colours and object references, and builds the error texts
 * for values that do not fit. The readers return their failures as a Result and write the target
 * only on success. A reference is a path, looked up through the context's findObject or, without
 * one, in the current World, either at once or later from the context's deferred list.
 */
#include "engine/FieldCodec.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/ui/Theme.h"

namespace engine {

std::string DescribeJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::discarded:
            return "nothing";
        default: {
            std::string text = j.dump();
            // Keeps the text within 40 bytes: 41 bytes become the first 37 plus three dots.
            if (text.size() > 40) text = text.substr(0, 37) + "...";
            return text;
        }
    }
}

Error TypeError(const char* expected, const nlohmann::json& got) {
    return Error{std::string("expected ") + expected + ", got " + DescribeJson(got)};
}

Result<void> ReadThemeColor(const std::string& text, Color& c) {
    if (text.rfind(Theme::kPrefix, 0) != 0)
        return Fail("expected [r, g, b, a] or \"theme:Name\", got \"" + text + "\"");
    if (auto found = Theme::Find(text)) {
        c = *found;
        return Ok();
    }
    const std::string source = Theme::Source();
    return Fail("\"" + text + "\" is not a colour of the theme" +
                (source.empty() ? std::string(" (no theme is loaded)") : " (" + source + ")"));
}

Error RangeError(const nlohmann::json& got, const char* type, const std::string& range) {
    return Fail(got.dump() + " is out of range for " + type + " (" + range + ")");
}

Result<void> ReadFloats(const nlohmann::json& j, float* out, int n, const char* what) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(n)) return TypeError(what, j);
    // Elements collect here first, so a bad one leaves out untouched; n may be at most 4. For n =
    // 3, [1, 1e300, 0] fails with an error prefixed "[1]: ", as 1e300 exceeds a float.
    float read[4] = {};
    FieldContext none;
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) return TypeError(what, j);
        if (auto r = FieldCodec<float>::Read(j[static_cast<std::size_t>(i)], read[i], none); !r)
            return Fail("[" + std::to_string(i) + "]: " + r.error());
    }
    std::copy(read, read + n, out);
    return Ok();
}

Result<GameObject*> FindByPath(const FieldContext& ctx, const std::string& path) {
    GameObject* go = nullptr;
    if (ctx.findObject)
        go = ctx.findObject(path);
    else if (World* w = World::Current())
        go = w->FindByPath(path);
    if (!go) return Fail("no object at " + path);
    return go;
}

Component* FindComponentOfType(GameObject* go, const std::type_info& type) {
    if (!go) return nullptr;
    for (const auto& c : go->components()) {
        if (c->IsBeingDestroyed()) continue;
        const Component& component = *c;
        // An exact match needs no registration; a base type matches only through the ClassInfo
        // chain below, so an unregistered component is found by its own type alone.
        if (typeid(component) == type) return c.get();
        for (const ClassInfo* info = c->classInfo(); info; info = info->base)
            if (info->type == type) return c.get();
    }
    return nullptr;
}

std::string PathOf(const GameObject* go) {
    return go ? go->Path() : std::string();
}
std::string PathOfComponent(const Component* c) {
    return c ? c->gameObject().Path() : std::string();
}

Result<void> FieldCodec<ObjectRef>::Read(const nlohmann::json& j, ObjectRef& r, FieldContext& ctx) {
    if (j.is_null()) return r = ObjectRef{}, Ok();
    if (!j.is_string()) return TypeError("object path", j);
    std::string path = j.get<std::string>();
    // The path is copied, but r and ctx are held by reference: both must stay alive and in place
    // until a deferred call has run.
    auto resolve = [&r, path, &ctx]() -> Result<void> {
        auto go = FindByPath(ctx, path);
        if (!go) return Error{go.error()};
        r = ObjectRef(*go);
        return Ok();
    };
    // Ok here means only that the look-up is queued; a missing object is reported when the queued
    // call runs.
    if (ctx.deferred) {
        ctx.deferred->push_back(resolve);
        return Ok();
    }
    return resolve();
}

}  // namespace engine
