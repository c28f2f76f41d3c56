#pragma once
// How the player logged in. The values are stored in the preference store: never renumber them.
namespace services {

enum class LoginType : int { GUEST = 0, FACEBOOK = 1, TWITTER = 2 };

}  // namespace services
