/*
 * Turns a clip name into shared, read-only samples. One static Library holds the root folder, the
 * clips and the names that failed. Find tries the clips, then the failed names, and only then the
 * disk, where a WAV goes through WavCodec::Decode and joins the clips. SetRoot has to come before
 * the first Find of a file clip, because a failed name is not tried again until Add or Clear.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/WavCodec.h"

namespace engine {

namespace {

// Scenes' clips may be read ahead on a loading thread: every call holds the lock, a load included, so
// a clip being read ahead is waited for rather than read twice.
struct Library {
    std::mutex mutex;
    std::string root;
    std::map<std::string, ClipPtr, std::less<>> clips;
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
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' '))
            return false;
    return n.find("..") == std::string_view::npos;
}

}  // namespace

void AudioClipLibrary::SetRoot(std::string assetsRoot) {
    std::lock_guard lock(L().mutex);
    L().root = std::move(assetsRoot);
}

void AudioClipLibrary::Add(AudioClip clip) {
    std::string name = clip.name;
    std::lock_guard lock(L().mutex);
    // Keeps a name from standing in both clips and failed.
    L().failed.erase(name);
    // Holders of a replaced clip keep the old samples alive through their ClipPtr.
    L().clips[name] = std::make_shared<const AudioClip>(std::move(clip));
}

ClipPtr AudioClipLibrary::Find(std::string_view n) {
    constexpr std::string_view prefix = "clip:";
    if (n.substr(0, prefix.size()) == prefix) n.remove_prefix(prefix.size());
    Library& l = L();
    std::lock_guard lock(l.mutex);
    if (auto it = l.clips.find(n); it != l.clips.end()) return it->second;
    // An empty name, or a bare "clip:", is null without an error line.
    if (n.empty() || l.failed.count(n)) return nullptr;
    std::string name(n);
    auto fail = [&](const std::string& why) -> ClipPtr {
        l.failed.insert(name);
        Log::Error("audio") << "clip " << name << ": " << why;
        return nullptr;
    };
    if (!SafeName(name)) return fail("not a clip name");
    if (l.root.empty()) return fail("not found (no assets folder)");
    std::string path = l.root + "/clips/" + name + ".wav";
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return fail("not found at " + path);
    // Opening with ate put the read position at the end, so this is the file's size.
    const std::streamoff size = in.tellg();
    if (size < 0) return fail("cannot read " + path);
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<std::uintmax_t>(size) > WavCodec::kMaxBytes) return fail(path + ": file too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return fail("cannot read " + path);
    auto clip = WavCodec::Decode(bytes, path);
    if (!clip) return fail(clip.error());
    // Decode was given the path for its error messages; the clip must carry the name it is filed
    // under.
    clip->name = name;
    auto ptr = std::make_shared<const AudioClip>(std::move(*clip));
    l.clips[name] = ptr;
    return ptr;
}

void AudioClipLibrary::Clear() {
    Library& l = L();
    std::lock_guard lock(l.mutex);
    l.root.clear();
    l.clips.clear();
    l.failed.clear();
}

}  // namespace engine
