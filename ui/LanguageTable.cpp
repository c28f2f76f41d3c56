/*
 * Turns the table's text into one Language per column: the text is cut into lines, the header
 * gives the names, and each further row puts its key and values into the columns. Splitting works
 * on views, but lines and values are copied, so the result does not depend on the text passed in.
 */
#include "ui/LanguageTable.h"

namespace Localization {
namespace {

// Gives one part more than there are separators, empty parts included, so the result is never
// empty: "a,,b" split at commas gives a, an empty part and b.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t at = text.find(sep, begin);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(begin));
            return parts;
        }
        parts.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string LanguageNameOf(std::string_view field) {
    while (!field.empty() && IsSpace(field.front())) field.remove_prefix(1);
    while (!field.empty() && IsSpace(field.back())) field.remove_suffix(1);
    std::string name(field);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

LanguageTable ParseLanguageTable(std::string_view text) {
    LanguageTable table;
    for (std::string_view line : Split(text, '\n')) table.lines.emplace_back(line);
    // The views in header point into table.lines, which is complete by now and must not grow while
    // they are used.
    const std::vector<std::string_view> header = Split(table.lines.front(), '\t');
    const std::size_t n = header.size() - 1;
    for (std::size_t k = 1; k <= n; ++k) table.languages.push_back(Language{LanguageNameOf(header[k]), {}});
    for (std::size_t i = 1; i < table.lines.size(); ++i) {
        const std::vector<std::string_view> fields = Split(table.lines[i], '\t');
        // With two languages a row needs three fields; extra fields are ignored.
        if (fields.size() < n + 1) {
            table.error = "line " + std::to_string(i + 1) + " has " + std::to_string(fields.size()) +
                          " fields where the header has " + std::to_string(n + 1) +
                          "; the table ends before it";
            break;
        }
        const std::string key(fields[0]);
        for (std::size_t k = 0; k < n; ++k) table.languages[k].SetKeyValue(key, std::string(fields[k + 1]));
        ++table.rows;
    }
    return table;
}

}  // namespace Localization
