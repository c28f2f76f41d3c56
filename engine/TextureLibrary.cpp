/*
 * Keeps a process-wide table from name to picture, shared by all callers behind one mutex.
 * LoadFile reads bytes and hands them to Decode, which passes a decoded picture to Set; Set stamps
 * it with a fresh version. Find returns a copy, so a picture already found stays alive after
 * Remove or Clear.
 */
#include "engine/TextureLibrary.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Pictures may be decoded off the main thread (a download's completion), so the table locks.
std::mutex mutex;
std::map<std::string, NamedTexture, std::less<>> table;
// Starts at 1, so no stored picture has the version 0 of an empty NamedTexture. Clear leaves it
// running, so versions do not repeat.
std::uint64_t nextVersion = 1;

std::string_view Key(std::string_view nameOrUri) {
    auto colon = nameOrUri.find(':');
    return colon == std::string_view::npos ? nameOrUri : nameOrUri.substr(colon + 1);
}

}  // namespace

void TextureLibrary::Set(std::string_view nameOrUri, std::shared_ptr<const Texture> texture) {
    std::lock_guard lock(mutex);
    table[std::string(Key(nameOrUri))] = {std::move(texture), nextVersion++};
}

Result<void> TextureLibrary::Decode(std::string_view nameOrUri, std::span<const std::uint8_t> bytes,
                                    const std::string& source) {
    // Decoding runs before Set takes the lock, so a slow picture does not hold up other threads.
    auto picture = DecodePicture(bytes, source);
    if (!picture) return Fail(picture.error());
    Set(nameOrUri, std::make_shared<const Texture>(std::move(*picture)));
    return Ok();
}

Result<void> TextureLibrary::LoadFile(std::string_view nameOrUri, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path + ": cannot open");
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    return Decode(nameOrUri, bytes, path);
}

NamedTexture TextureLibrary::Find(std::string_view nameOrUri) {
    std::lock_guard lock(mutex);
    auto it = table.find(Key(nameOrUri));
    return it == table.end() ? NamedTexture{} : it->second;
}

void TextureLibrary::Remove(std::string_view nameOrUri) {
    std::lock_guard lock(mutex);
    if (auto it = table.find(Key(nameOrUri)); it != table.end()) table.erase(it);
}

void TextureLibrary::Clear() {
    std::lock_guard lock(mutex);
    table.clear();
}

}  // namespace engine
