#pragma once
// Store deep links. A package identifier that comes from the configuration is outside input: it is
// checked against the rules for Android package names before it goes into a link, and every query value
// is percent-encoded, so no configured text can add query keys or change the link's target.
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// Two or more dot-separated segments; each starts with an ASCII letter and goes on with ASCII letters,
// digits or underscores.
bool IsValidPackageName(std::string_view name);
// Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~").
std::string UrlEncode(std::string_view text);

// "market://details?id=<package>"; nothing for a name that is not a package name.
std::optional<std::string> AppPageLink(std::string_view packageName);
// "market://search?q=pub:<publisher>"; nothing for an empty name.
std::optional<std::string> PublisherSearchLink(std::string_view publisher);

}  // namespace sdk
