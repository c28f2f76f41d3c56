/*
 * Checks and joins address strings by looking at their characters only; no network is used.
 */
#include "services/UrlParts.h"

namespace services {

bool IsWebAddress(std::string_view url) {
    for (std::string_view scheme : {"https://", "http://"}) {
        if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) continue;
        const char first = url[scheme.size()];
        return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
    }
    return false;
}

std::string JoinUrl(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "a//" and "/b" give "a/b"; an empty base gives "/b".
    return std::string(base) + "/" + std::string(path);
}

}  // namespace services
