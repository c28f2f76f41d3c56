#include "engine/Registry.h"

#include "engine/World.h"

namespace engine {

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "none";
}

Result<Arg> ArgFromJson(ArgKind kind, const Json& j, const FieldContext& ctx) {
    FieldContext local = ctx;
    local.deferred = nullptr;
    switch (kind) {
        case ArgKind::None: return Arg{};
        case ArgKind::Int: {
            int v = 0;
            if (auto r = FieldCodec<int>::Read(j, v, local); !r) return Error{r.error()};
            return Arg{v};
        }
        case ArgKind::Float: {
            float v = 0;
            if (auto r = FieldCodec<float>::Read(j, v, local); !r) return Error{r.error()};
            return Arg{v};
        }
        case ArgKind::Bool: {
            bool v = false;
            if (auto r = FieldCodec<bool>::Read(j, v, local); !r) return Error{r.error()};
            return Arg{v};
        }
        case ArgKind::String: {
            std::string v;
            if (auto r = FieldCodec<std::string>::Read(j, v, local); !r) return Error{r.error()};
            return Arg{std::move(v)};
        }
        case ArgKind::Object: {
            ObjectRef v;
            if (auto r = FieldCodec<ObjectRef>::Read(j, v, local); !r) return Error{r.error()};
            return Arg{v};
        }
    }
    return Arg{};
}

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const FieldInfo& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const OperationInfo& o : c->operations)
            if (o.name == n) return &o;
    return nullptr;
}

bool ClassInfo::IsA(std::string_view className) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->name == className) return true;
    return false;
}

ClassInfo& Registry::Emplace(const std::string& name, const std::type_info& type) {
    auto it = classes_.find(name);
    if (it == classes_.end()) it = classes_.emplace(name, std::make_unique<ClassInfo>()).first;
    ClassInfo& info = *it->second;
    // Registering again (a second test world, say) starts the class afresh rather than doubling it.
    info = ClassInfo{};
    info.name = name;
    info.type = type;
    byType_[std::type_index(type)] = &info;
    return info;
}

const ClassInfo* Registry::Find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

const StaticFieldInfo* Registry::FindStatic(std::string_view name) const {
    auto it = statics_.find(name);
    return it == statics_.end() ? nullptr : &it->second;
}

std::vector<const ClassInfo*> Registry::Classes() const {
    std::vector<const ClassInfo*> out;
    for (const auto& [name, info] : classes_) out.push_back(info.get());
    return out;
}

}  // namespace engine
