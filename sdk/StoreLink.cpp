/*
 * Builds the store links and returns nothing for input that cannot make one; the name check and
 * the encoding are passed on to the services module, so both modules share one set of rules.
 */
#include "sdk/StoreLink.h"

#include "services/UrlParts.h"

namespace sdk {

bool IsValidPackageName(std::string_view name) {
    return services::IsValidPackageName(name);
}

std::string UrlEncode(std::string_view text) {
    return services::UrlEncode(text);
}

std::optional<std::string> AppPageLink(std::string_view packageName) {
    if (!IsValidPackageName(packageName)) return std::nullopt;
    return "market://details?id=" + UrlEncode(packageName);
}

std::optional<std::string> PublisherSearchLink(std::string_view publisher) {
    if (publisher.empty()) return std::nullopt;
    return "market://search?q=pub:" + UrlEncode(publisher);
}

}  // namespace sdk
