#include "services/UrlParts.h"

namespace services {
namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsValidPackageName(std::string_view name) {
    int segments = 0;
    std::size_t i = 0;
    while (true) {
        if (i >= name.size() || !IsLetter(name[i])) return false;
        ++i;
        while (i < name.size() && (IsLetter(name[i]) || IsDigit(name[i]) || name[i] == '_')) ++i;
        ++segments;
        if (i == name.size()) return segments >= 2;
        if (name[i] != '.') return false;
        ++i;
    }
}

std::string UrlEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsLetter(static_cast<char>(c)) || IsDigit(static_cast<char>(c)) || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string JoinUrl(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(base) + "/" + std::string(path);
}

}  // namespace services
