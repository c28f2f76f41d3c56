/*
 * Checks an event name against the shared naming rule and explains the first breach found. Shown
 * prepares the name for the message, so control bytes and very long input cannot spoil a log line.
 */
#include "services/EventName.h"

#include <string>

namespace services {
namespace {

constexpr std::size_t kMaxLength = 40;
constexpr std::string_view kReservedPrefixes[] = {"firebase_", "google_", "ga_"};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Shown(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return "\"" + out + (name.size() > 64 ? "...\"" : "\"");
}

}  // namespace

engine::Result<void> CheckEventName(std::string_view name) {
    const std::string shown = "event name " + Shown(name);
    // Tested first, because front() below needs at least one character.
    if (name.empty()) return engine::Fail("event name is empty");
    // 40 characters pass and 41 fail.
    if (name.size() > kMaxLength) return engine::Fail(shown + ": longer than 40 characters");
    if (!IsLetter(name.front())) return engine::Fail(shown + ": must start with an ASCII letter");
    for (char c : name)
        if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '_')
            return engine::Fail(shown + ": only ASCII letters, digits and underscores are allowed");
    // The comparison is case-sensitive and includes the underscore: "ga_start" is refused, while
    // "Game_Page" and "game" pass.
    for (std::string_view prefix : kReservedPrefixes)
        if (name.substr(0, prefix.size()) == prefix)
            return engine::Fail(shown + ": the prefix \"" + std::string(prefix) + "\" is reserved");
    return engine::Ok();
}

}  // namespace services
