#pragma once
// Addresses of the services layer are settings. A value may start with "{server_url}", which stands for
// the "server_url" setting (HR_SERVER_URL in the environment), so that one variable moves every address
// to another server: the run script's local content server, or nothing at all to play offline.
#include <string>
#include <string_view>

namespace services {

// The setting's value with a leading "{server_url}" replaced; empty when the setting is absent.
std::string SettingAddress(std::string_view key);
// The same substitution on a given value.
std::string ExpandServerUrl(std::string_view value, std::string_view serverUrl);

}  // namespace services
