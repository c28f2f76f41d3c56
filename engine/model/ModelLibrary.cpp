#include "engine/model/ModelLibrary.h"

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

struct Library {
    std::string root;
    std::map<std::string, ModelPtr, std::less<>> models;
    std::set<std::string, std::less<>> failed;
};

Library& L() {
    static Library l;
    return l;
}

// Names come from documents and the driver: only plain file names may reach the file system.
bool SafeName(std::string_view n) {
    if (n.empty() || n.size() > 128 || n.front() == '.') return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return n.find("..") == std::string_view::npos;
}

}  // namespace

void ModelLibrary::SetRoot(std::string assetsRoot) {
    L().root = std::move(assetsRoot);
}

void ModelLibrary::Add(Model model) {
    std::string name = model.name;
    L().failed.erase(name);
    L().models[name] = std::make_shared<const Model>(std::move(model));
}

ModelPtr ModelLibrary::Find(std::string_view n) {
    constexpr std::string_view prefix = "model:";
    if (n.substr(0, prefix.size()) == prefix) n.remove_prefix(prefix.size());
    Library& l = L();
    if (auto it = l.models.find(n); it != l.models.end()) return it->second;
    if (n.empty() || l.failed.count(n)) return nullptr;
    std::string name(n);
    auto fail = [&](const std::string& why) -> ModelPtr {
        l.failed.insert(name);
        Log::Error("model") << "model " << name << ": " << why;
        return nullptr;
    };
    if (!SafeName(name)) return fail("not a model name");
    if (l.root.empty()) return fail("not found (no assets folder)");
    const std::string path = l.root + "/models/" + name + ".glb";
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("not found at " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail(path + ": unreadable");
    auto model = ReadGlb(bytes, path);
    if (!model) return fail(model.error());
    model->name = name;
    auto ptr = std::make_shared<const Model>(std::move(*model));
    l.models[name] = ptr;
    return ptr;
}

void ModelLibrary::Clear() {
    L() = Library{};
}

}  // namespace engine
