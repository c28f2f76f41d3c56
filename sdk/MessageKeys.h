#pragma once
// The messages the services layer shows in the player's language, each named once: every one of them
// is a key of the translation table (a test holds the table to this list).
#include <array>
#include <string_view>
#include <utility>

namespace sdk {

// Reward toasts carry an amount before one of these phrases ("500 Coins Added Successfully"); only
// the phrase is translated. Looked for by substring, in this order.
inline constexpr std::array<std::string_view, 5> kRewardPhrases = {
    "Coins Added Successfully", "Keys Added Successfully", "Hoverboards Added Successfully",
    "Wings Added Successfully", "Scorebooster Added Successfully"};

// A targeted share whose app is missing tells the player which one, by its package.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kShareAppNotInstalled = {{
    {"com.facebook.katana", "Facebook App Not Installed"},
    {"com.whatsapp", "WhatsApp Not Installed"},
    {"com.twitter.android", "Twitter App Not Installed"},
    {"com.instagram.android", "Instagram App Not Installed"},
}};

// The other translated toasts: network, friend requests, login and the rate prompt's thanks.
inline constexpr std::array<std::string_view, 7> kTranslatedMessages = {
    "Internet Not Available",      "Network Not Available",       "Please Select At Least One Friend",
    "Please Agree Privacy Policy", "Please Agree User Agreement", "Authentication Failed",
    "Thank You for Your Feedback"};

}  // namespace sdk
