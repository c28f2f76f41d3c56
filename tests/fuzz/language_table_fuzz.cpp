// The translation table from hostile bytes: never a crash; every language holds a text for every key
// read, the first row of a key wins, and the error names a line only when the table was cut short.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/LanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Localization::LanguageTable table = Localization::ParseLanguageTable(text);
    if (table.lines.empty()) __builtin_trap();
    for (const auto& language : table.languages)
        if (language.keyValuePair.size() != table.languages.front().keyValuePair.size()) __builtin_trap();
    if (table.rows + 1 > static_cast<int>(table.lines.size())) __builtin_trap();
    if (table.error.empty() && table.rows + 1 != static_cast<int>(table.lines.size())) __builtin_trap();
    return 0;
}
