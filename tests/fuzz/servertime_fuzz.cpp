// The date-time endpoint's answer from hostile bytes: a time or an error, never a crash; an accepted
// text reads back the same from the form it is written in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "sdk/ServerTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto t = sdk::ParseServerTimeText(text);
    if (!t) {
        if (t.error().size() > 200) __builtin_trap();  // errors quote the text, bounded
        return 0;
    }
    char form[64];
    std::snprintf(form, sizeof form, "%d-%d-%d#%02d:%02d:%02d", t->Day(), t->Month(), t->Year(), t->Hour(),
                  t->Minute(), t->Second());
    auto again = sdk::ParseServerTimeText(form);
    if (!again || again->Ticks() != t->Ticks()) __builtin_trap();
    return 0;
}
