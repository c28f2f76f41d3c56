#pragma once
// The record's JSON text read and written straight from and to the fields, without building a
// document tree: the player record's cloud step reads two texts and writes one each time, and the
// tree's allocations were most of its cost.
//
// The reader is an exact shortcut: it either succeeds with the very record the tree reader would give,
// or gives up and leaves the text to the tree reader, which then names the error as it always has.
// It gives up on anything it does not need to understand: a syntax error, a wrong type, a number out
// of range, a byte-order mark, nesting deeper than kMaxJsonDepth. The writer gives the same bytes as
// the tree's dump (compact; with `ascii`, every character above U+007E as a \u escape); a text that is
// not valid UTF-8 goes through the tree's dump, which replaces the bad bytes.
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/Depth.h"

namespace engine {

namespace text_detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Strict UTF-8, as the tree's reader and writer check it: no overlong forms, no surrogates, nothing
// above U+10FFFF. Returns the sequence's length at `i`, 0 when invalid; `cp` gets the code point.
inline int Utf8At(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra;
    std::uint32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1Fu, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0Fu, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) return 0;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return extra + 1;
}

inline void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    template <typename T>
    bool Document(T& out) {
        Space();
        if (!Value(out)) return false;
        Space();
        return i_ == s_.size();
    }

private:
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    bool Eat(char c) {
        Space();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool Peek(char c) {
        Space();
        return i_ < s_.size() && s_[i_] == c;
    }
    bool Literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    bool Digits() {
        const std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        return i_ > start;
    }
    // One number token by the JSON grammar; `integral` when it has no fraction and no exponent.
    bool NumberToken(std::string_view& token, bool& integral) {
        const std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ < s_.size() && s_[i_] == '0') {
            ++i_;
        } else if (!Digits()) {
            return false;
        }
        integral = true;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            integral = false;
            if (!Digits()) return false;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            integral = false;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!Digits()) return false;
        }
        token = s_.substr(start, i_ - start);
        return true;
    }
    bool Hex4(std::uint32_t& v) {
        if (i_ + 4 > s_.size()) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // A string token; its text goes to `out` when given.
    bool String(std::string* out) {
        if (!Eat('"')) return false;
        for (;;) {
            // The plain run up to the next quote, escape, control or non-ASCII byte is copied at once.
            const std::size_t run = i_;
            while (i_ < s_.size()) {
                const auto c = static_cast<unsigned char>(s_[i_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++i_;
            }
            if (out) out->append(s_.data() + run, i_ - run);
            if (i_ >= s_.size()) return false;
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                std::uint32_t cp;
                const int n = Utf8At(s_, i_, cp);
                if (n == 0) return false;
                if (out) out->append(s_.data() + i_, static_cast<std::size_t>(n));
                i_ += static_cast<std::size_t>(n);
                continue;
            }
            ++i_;  // the backslash
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            char plain = 0;
            switch (e) {
                case '"':
                    plain = '"';
                    break;
                case '\\':
                    plain = '\\';
                    break;
                case '/':
                    plain = '/';
                    break;
                case 'b':
                    plain = '\b';
                    break;
                case 'f':
                    plain = '\f';
                    break;
                case 'n':
                    plain = '\n';
                    break;
                case 'r':
                    plain = '\r';
                    break;
                case 't':
                    plain = '\t';
                    break;
                case 'u': {
                    std::uint32_t cp;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low;
                        if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    if (out) AppendUtf8(*out, cp);
                    continue;
                }
                default:
                    return false;
            }
            if (out) *out += plain;
        }
    }
    // Any value, checked and dropped (a key the record does not have).
    bool Skip(int depth) {
        if (depth > kMaxJsonDepth) return false;
        Space();
        if (i_ >= s_.size()) return false;
        switch (s_[i_]) {
            case '"':
                return String(nullptr);
            case 't':
                return Literal("true");
            case 'f':
                return Literal("false");
            case 'n':
                return Literal("null");
            case '[':
                ++i_;
                if (Eat(']')) return true;
                do {
                    if (!Skip(depth + 1)) return false;
                } while (Eat(','));
                return Eat(']');
            case '{':
                ++i_;
                if (Eat('}')) return true;
                do {
                    if (!String(nullptr) || !Eat(':') || !Skip(depth + 1)) return false;
                } while (Eat(','));
                return Eat('}');
            default: {
                // A number the tree would refuse (one past a double's range) makes the text the
                // tree's, even where the record does not read it.
                std::string_view token;
                bool integral;
                if (!NumberToken(token, integral)) return false;
                double d = 0;
                return std::from_chars(token.data(), token.data() + token.size(), d).ec == std::errc() &&
                       std::isfinite(d);
            }
        }
    }

    template <typename I>
    bool Integer(I& out) {
        Space();
        std::string_view token;
        bool integral;
        if (!NumberToken(token, integral) || !integral) return false;
        // Beyond 64 bits the tree reads a float, which is no integer: left to it.
        if (token[0] == '-') {
            std::int64_t v;
            if (std::from_chars(token.data(), token.data() + token.size(), v).ec != std::errc()) return false;
            if constexpr (std::is_signed_v<I>) {
                if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min())) return false;
            } else {
                if (v < 0) return false;
            }
            out = static_cast<I>(v);
            return true;
        }
        std::uint64_t v;
        if (std::from_chars(token.data(), token.data() + token.size(), v).ec != std::errc()) return false;
        if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
        out = static_cast<I>(v);
        return true;
    }

    template <typename T>
    bool Value(T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            Space();
            if (Literal("true"))
                out = true;
            else if (Literal("false"))
                out = false;
            else
                return false;
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            if (!Integer(raw)) return false;
            out = static_cast<T>(raw);
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            return Integer(out);
        } else if constexpr (std::is_floating_point_v<T>) {
            Space();
            std::string_view token;
            bool integral;
            if (!NumberToken(token, integral)) return false;
            double d = 0;
            if (std::from_chars(token.data(), token.data() + token.size(), d).ec != std::errc()) return false;
            if (integral && d == 0) d = 0;  // "-0" is the integer 0 to the tree, not minus zero
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(d);
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            std::string text;
            if (!String(&text)) return false;
            out = std::move(text);
            return true;
        } else if constexpr (IsOptional<T>::value) {
            Space();
            if (Literal("null")) {
                out.reset();
                return true;
            }
            typename T::value_type v{};
            if (!Value(v)) return false;
            out = std::move(v);
            return true;
        } else if constexpr (IsVector<T>::value) {
            if (++depth_ > kMaxJsonDepth || !Eat('[')) return false;
            T list;
            if (!Eat(']')) {
                do {
                    typename T::value_type e{};
                    if (!Value(e)) return false;
                    list.push_back(std::move(e));
                } while (Eat(','));
                if (!Eat(']')) return false;
            }
            out = std::move(list);
            --depth_;
            return true;
        } else {
            if (++depth_ > kMaxJsonDepth || !Eat('{')) return false;
            if (!Eat('}')) {
                constexpr std::size_t kCount = std::tuple_size_v<decltype(T::Fields())>;
                std::string key;
                std::size_t next = 0;  // texts we wrote list the fields in order: try the next one first
                std::bitset<kCount> seen;
                do {
                    key.clear();
                    if (!String(&key) || !Eat(':')) return false;
                    const std::size_t field = FieldIndex<T>(key, next);
                    if (field == kCount) {
                        if (!Skip(depth_ + 1)) return false;
                        continue;
                    }
                    // A field written twice: the tree keeps the last whole value, which is not what
                    // reading each into the same place gives for a record; the tree reader decides.
                    if (seen[field]) return false;
                    seen[field] = true;
                    next = field + 1;
                    if (!FieldValue(out, field, std::make_index_sequence<kCount>{})) return false;
                } while (Eat(','));
                if (!Eat('}')) return false;
            }
            --depth_;
            return true;
        }
    }

    // The field named `key` (the count of fields when none), looking at `hint` first.
    template <typename T>
    static std::size_t FieldIndex(std::string_view key, std::size_t hint) {
        static const auto names = [] {
            std::array<std::string_view, std::tuple_size_v<decltype(T::Fields())>> out{};
            std::size_t n = 0;
            std::apply([&](const auto&... f) { ((out[n++] = f.name), ...); }, T::Fields());
            return out;
        }();
        if (hint < names.size() && names[hint] == key) return hint;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == key) return i;
        return names.size();
    }
    template <typename T, std::size_t... I>
    bool FieldValue(T& out, std::size_t field, std::index_sequence<I...>) {
        bool ok = true;
        ((field == I ? (ok = Value(out.*(std::get<I>(T::Fields()).member)), true) : false) || ...);
        return ok;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

inline void AppendEscaped(std::string& out, std::string_view s, bool ascii) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto u4 = [&](std::uint32_t v) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
    };
    const std::size_t start = out.size();
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::uint32_t cp;
        const int n = Utf8At(s, i, cp);
        if (n == 0) {
            // Bad bytes: the tree's dump replaces them, in its own way; its text is used as it is.
            out.resize(start);
            out += nlohmann::ordered_json(std::string(s))
                       .dump(-1, ' ', ascii, nlohmann::ordered_json::error_handler_t::replace);
            return;
        }
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (cp < 0x20) {
                    u4(cp);
                } else if (!ascii) {
                    out.append(s.data() + i, static_cast<std::size_t>(n));
                } else if (cp <= 0xFFFF) {
                    u4(cp);
                } else {
                    u4(0xD7C0 + (cp >> 10));
                    u4(0xDC00 + (cp & 0x3FF));
                }
        }
        i += static_cast<std::size_t>(n);
    }
    out += '"';
}

template <typename T>
void AppendValue(std::string& out, const T& v, bool ascii) {
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        AppendValue(out, static_cast<std::underlying_type_t<T>>(v), ascii);
    } else if constexpr (std::is_integral_v<T>) {
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        out.append(buf, end);
    } else if constexpr (std::is_floating_point_v<T>) {
        out += nlohmann::ordered_json(v).dump();  // the tree's own shortest form
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendEscaped(out, v, ascii);
    } else if constexpr (IsOptional<T>::value) {
        if (v)
            AppendValue(out, *v, ascii);
        else
            AppendValue(out, typename T::value_type{}, ascii);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            AppendValue(out, e, ascii);
        }
        out += ']';
    } else {
        out += '{';
        bool first = true;
        std::apply(
            [&](const auto&... f) {
                ((out += first ? "" : ",", first = false, AppendEscaped(out, f.name, ascii), out += ':',
                  AppendValue(out, v.*(f.member), ascii)),
                 ...);
            },
            T::Fields());
        out += '}';
    }
}

}  // namespace text_detail

// The record from `text`, starting from `target`'s values; false (target untouched) when the tree
// reader is needed to decide.
template <typename T>
bool ReadRecordTextFast(std::string_view text, T& target) {
    if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xEF) return false;  // a byte-order mark
    T copy = target;
    text_detail::Reader reader(text);
    if (!reader.Document(copy)) return false;
    target = std::move(copy);
    return true;
}

// Compact JSON text of a record, byte for byte the tree's dump.
template <typename T>
std::string WriteRecordText(const T& record, bool ascii) {
    std::string out;
    out.reserve(2048);
    text_detail::AppendValue(out, record, ascii);
    return out;
}

}  // namespace engine
