#pragma once
// The translation table's text form: lines separated by LF (a CR before it stays in the line's last
// value), fields by tabs. Line 1 is the header: a title field, then one language name per column.
// Every further line is a key followed by its text in each language. The first row of a key wins.
// A line with fewer fields than the header ends the table there: the rows before it stay, and the
// error names the line. So the table must not end with a line feed (its empty last line is short).
#include <string>
#include <string_view>
#include <vector>

#include "ui/Language.h"

namespace Localization {

struct LanguageTable {
    std::vector<std::string> lines;
    std::vector<Language> languages;  // one per column, in column order
    int rows = 0;                     // rows read, repeated keys included
    std::string error;                // empty when every line was read
};

LanguageTable ParseLanguageTable(std::string_view text);

// Trimmed of ASCII white space and upper-cased in ASCII only: what a language name compares as.
std::string LanguageNameOf(std::string_view field);

}  // namespace Localization
