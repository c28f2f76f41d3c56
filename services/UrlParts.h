#pragma once
// Pieces of addresses built from outside text (configuration, settings, the device): checked or encoded
// before they go into an address, so no such text can change its target or add query keys. The package
// name check and the percent-encoding are the store links' own (platform/ports/StoreLinks.h).
#include <string>
#include <string_view>

#include "platform/ports/StoreLinks.h"

namespace services {

using ports::IsValidPackageName;
using ports::UrlEncode;
// True for an http or https address with a host: what the game opens or downloads from an address it
// was given (the web layer also reads file:// addresses, which no server may name).
bool IsWebAddress(std::string_view url);
// A base address and a path joined by exactly one "/", whatever slashes either brings.
std::string JoinUrl(std::string_view base, std::string_view path);

}  // namespace services
