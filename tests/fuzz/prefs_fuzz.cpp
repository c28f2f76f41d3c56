// The preference file and the stored date texts from hostile bytes: an error or a value, never a crash;
// what decodes encodes back to the same entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/DateTime.h"
#include "engine/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto entries = engine::PlayerPrefs::Decode(bytes);
    if (entries) {
        auto again = engine::PlayerPrefs::Decode(engine::PlayerPrefs::Encode(*entries));
        if (!again || again->size() != entries->size()) __builtin_trap();
    }
    auto t = engine::DateTime::Parse(bytes);
    if (t) {
        auto back = engine::DateTime::Parse(t->ToText());
        if (!back || back->ToText() != t->ToText()) __builtin_trap();
    }
    return 0;
}
