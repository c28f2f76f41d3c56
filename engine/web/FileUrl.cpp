/*
 * Turns a local path into a file URL by encoding its bytes one at a time.
 */
#include "engine/web/FileUrl.h"

namespace engine {

std::string FileUrl(const std::filesystem::path& path) {
    static const char* kHex = "0123456789ABCDEF";
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    std::string url = "file://";
    for (unsigned char c : absolute) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            // A space, byte 32, becomes %20; c is unsigned, so a byte above 127 cannot give a
            // negative index.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace engine
