#pragma once
// Pieces of addresses built from outside text (configuration, settings, the device): checked or encoded
// before they go into an address, so no such text can change its target or add query keys.
#include <string>
#include <string_view>

namespace services {

// Two or more dot-separated segments; each starts with an ASCII letter and goes on with ASCII letters,
// digits or underscores.
bool IsValidPackageName(std::string_view name);
// Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~").
std::string UrlEncode(std::string_view text);
// A base address and a path joined by exactly one "/", whatever slashes either brings.
std::string JoinUrl(std::string_view base, std::string_view path);

}  // namespace services
