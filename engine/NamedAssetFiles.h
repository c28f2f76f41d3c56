#pragma once
// Assets asked for by name and read from one folder of the assets root: <root>/<folder>/<name><ext>,
// read once and kept. Names come from documents and the driver, so only plain file names reach the
// file system. An asset that cannot be had logs one error line the first time it is asked for and
// reads as null after that, without more lines; adding one of that name clears the failure.
// Scenes' assets may be read ahead on a loading thread: every call holds the lock, a read included, so
// an asset being read ahead is waited for rather than read twice.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Result.h"

namespace engine {

struct NamedAssetKind {
    std::string_view logTag;     // "audio"
    std::string_view what;       // "clip"
    std::string_view uriPrefix;  // "clip:"
    std::string_view folder;     // "clips"
    std::string_view extension;  // ".wav"
    std::size_t maxBytes;        // a larger file is refused unread
    bool spacesInNames = false;
};

template <typename T>
class NamedAssetFiles {
public:
    using Ptr = std::shared_ptr<const T>;
    // Decodes a file's bytes; `path` names the file in error texts.
    using Reader = Result<T> (*)(std::span<const std::uint8_t> bytes, std::string path);

    NamedAssetFiles(const NamedAssetKind& kind, Reader read) : kind_(kind), read_(read) {}

    void SetRoot(std::string assetsRoot) {
        std::lock_guard lock(mutex_);
        root_ = std::move(assetsRoot);
    }

    void Add(std::string name, T asset) {
        std::lock_guard lock(mutex_);
        failed_.erase(name);
        assets_[std::move(name)] = std::make_shared<const T>(std::move(asset));
    }

    // By name or URI (prefix and name); null when there is none. `name` of the read asset is set.
    Ptr Find(std::string_view n) {
        if (n.substr(0, kind_.uriPrefix.size()) == kind_.uriPrefix) n.remove_prefix(kind_.uriPrefix.size());
        std::lock_guard lock(mutex_);
        if (auto it = assets_.find(n); it != assets_.end()) return it->second;
        if (n.empty() || failed_.count(n)) return nullptr;
        std::string name(n);
        auto fail = [&](const std::string& why) -> Ptr {
            failed_.insert(name);
            Log::Error(kind_.logTag) << kind_.what << " " << name << ": " << why;
            return nullptr;
        };
        if (!SafeName(name)) return fail("not a " + std::string(kind_.what) + " name");
        if (root_.empty()) return fail("not found (no assets folder)");
        const std::string path =
            root_ + "/" + std::string(kind_.folder) + "/" + name + std::string(kind_.extension);
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return fail("not found at " + path);
        const std::streamoff size = in.tellg();
        if (size < 0) return fail(path + ": unreadable");
        if (static_cast<std::uintmax_t>(size) > kind_.maxBytes) return fail(path + ": file too large");
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return fail(path + ": unreadable");
        auto asset = read_(bytes, path);
        if (!asset) return fail(asset.error());
        asset->name = name;
        auto ptr = std::make_shared<const T>(std::move(*asset));
        assets_[name] = ptr;
        return ptr;
    }

    void Clear() {  // assets, failures and root
        std::lock_guard lock(mutex_);
        assets_.clear();
        failed_.clear();
        root_.clear();
    }

private:
    bool SafeName(std::string_view n) const {
        if (n.empty() || n.size() > 128 || n.front() == '.') return false;
        for (char c : n)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
                  (c == ' ' && kind_.spacesInNames)))
                return false;
        return n.find("..") == std::string_view::npos;
    }

    std::mutex mutex_;
    NamedAssetKind kind_;
    Reader read_;
    std::string root_;
    std::map<std::string, Ptr, std::less<>> assets_;
    std::set<std::string, std::less<>> failed_;
};

}  // namespace engine
