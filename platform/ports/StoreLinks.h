#pragma once
// The deep links the store port opens. A package identifier that comes from the configuration is
// outside input: it is checked against the rules for Android package names before it goes into a link,
// and every query value is percent-encoded, so no configured text can add query keys or change the
// link's target.
#include <optional>
#include <string>
#include <string_view>

namespace ports {

// Two or more dot-separated segments; each starts with an ASCII letter and goes on with ASCII letters,
// digits or underscores.
bool IsValidPackageName(std::string_view name);
// Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~").
std::string UrlEncode(std::string_view text);

// "market://details?id=<package>"; nothing for a name that is not a package name.
std::optional<std::string> AppPageLink(std::string_view packageName);
// "market://search?q=pub:<publisher>"; nothing for an empty name.
std::optional<std::string> PublisherSearchLink(std::string_view publisher);

namespace detail {
inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace detail

inline bool IsValidPackageName(std::string_view name) {
    int segments = 0;
    std::size_t i = 0;
    while (true) {
        if (i >= name.size() || !detail::IsLetter(name[i])) return false;
        ++i;
        while (i < name.size() && (detail::IsLetter(name[i]) || detail::IsDigit(name[i]) || name[i] == '_'))
            ++i;
        ++segments;
        if (i == name.size()) return segments >= 2;
        if (name[i] != '.') return false;
        ++i;
    }
}

inline std::string UrlEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (detail::IsLetter(static_cast<char>(c)) || detail::IsDigit(static_cast<char>(c)) || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

inline std::optional<std::string> AppPageLink(std::string_view packageName) {
    if (!IsValidPackageName(packageName)) return std::nullopt;
    return "market://details?id=" + UrlEncode(packageName);
}

inline std::optional<std::string> PublisherSearchLink(std::string_view publisher) {
    if (publisher.empty()) return std::nullopt;
    return "market://search?q=pub:" + UrlEncode(publisher);
}

}  // namespace ports
