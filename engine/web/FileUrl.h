#pragma once
// file:// addresses for local paths, so local files load through the same request type as downloads.
#include <filesystem>
#include <string>

namespace engine {

// An absolute file:// URL for `path` (made absolute against the working folder), with every byte
// outside the unreserved set and "/" percent-encoded, so names with spaces, '#' or '?' still work.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace engine
