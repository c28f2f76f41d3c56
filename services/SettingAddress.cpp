/*
 * Reads an address from the current settings and puts the server's address in place of a leading
 * token.
 */
#include "services/SettingAddress.h"

#include "engine/Settings.h"

namespace services {

std::string ExpandServerUrl(std::string_view value, std::string_view serverUrl) {
    constexpr std::string_view kToken = "{server_url}";
    // Only a token at the very start counts; elsewhere in the value it stays as text.
    if (value.substr(0, kToken.size()) != kToken) return std::string(value);
    // "http://host:port/" + "/time.php" must not become a double slash.
    while (!serverUrl.empty() && serverUrl.back() == '/') serverUrl.remove_suffix(1);
    // With an empty server, "{server_url}/time.php" becomes "/time.php", which IsWebAddress
    // refuses.
    return std::string(serverUrl) + std::string(value.substr(kToken.size()));
}

std::string SettingAddress(std::string_view key) {
    const engine::Settings& s = engine::Settings::Current();
    if (!s.Has(key)) return {};
    return ExpandServerUrl(s.GetString(key), s.GetString("server_url"));
}

}  // namespace services
