/*
 * Turns the text of Graph answers into records and masks access tokens in text meant for the log.
 * The readers share one path: ReadRecord has CheckShape test size and depth, then parses, and an
 * error from either comes back as the result's error text. The picture and name readers unwrap a
 * small private record and return just its one value.
 */
#include "services/GraphRecords.h"

#include <algorithm>

namespace services {
namespace {

// Size and depth before the parser sees a byte: the parser copes with anything, but an answer this
// game never asks for is no answer.
engine::Result<void> CheckShape(std::string_view text) {
    // The limit itself is allowed: 1048576 bytes pass, 1048577 fail.
    if (text.size() > kMaxGraphAnswerBytes)
        return engine::Fail("answer of " + std::to_string(text.size()) + " bytes is larger than " +
                            std::to_string(kMaxGraphAnswerBytes));
    if (auto deep = engine::JsonDepthError(text, kMaxGraphDepth))
        return engine::Fail("malformed JSON: " + *deep);
    return engine::Ok();
}

template <typename T>
engine::Result<T> ReadRecord(std::string_view text) {
    if (auto shape = CheckShape(text); !shape) return engine::Fail(shape.error());
    return engine::RecordFromText<T>(text);
}

struct PictureData {
    std::string url;
    static constexpr auto Fields() { return std::tuple{engine::Field("url", &PictureData::url)}; }
};
struct PictureAnswer {
    PictureData data;
    static constexpr auto Fields() { return std::tuple{engine::Field("data", &PictureAnswer::data)}; }
};
struct NameAnswer {
    // Optional, so that a missing name stays distinct from an empty one.
    std::optional<std::string> name;
    static constexpr auto Fields() { return std::tuple{engine::Field("name", &NameAnswer::name)}; }
};

}  // namespace

engine::Result<std::string> ReadPictureUrl(std::string_view text) {
    auto answer = ReadRecord<PictureAnswer>(text);
    if (!answer) return engine::Fail(answer.error());
    return std::move(answer->data.url);
}

engine::Result<std::optional<std::string>> ReadName(std::string_view text) {
    auto answer = ReadRecord<NameAnswer>(text);
    if (!answer) return engine::Fail(answer.error());
    return std::move(answer->name);
}

engine::Result<FacebookFriends> ReadFriends(std::string_view text) {
    return ReadRecord<FacebookFriends>(text);
}

engine::Result<AppRequests> ReadAppRequests(std::string_view text, int* skipped) {
    auto requests = ReadRecord<AppRequests>(text);
    if (!requests) return requests;
    const auto before = requests->data.size();
    std::erase_if(requests->data, [](const AppRequest& r) { return r.from.id.empty(); });
    // With five requests of which two lack a sender id, three remain and skipped receives 2. When
    // the read fails, skipped is left untouched.
    if (skipped) *skipped = static_cast<int>(before - requests->data.size());
    return requests;
}

// Copies the text piece by piece, with i at the first character not yet handled. For
// "access_token=abc&x=1" the key ends at 12 and the value runs from 13 to 16, so the output is
// "access_token=***&x=1".
std::string MaskAccessTokens(std::string_view text) {
    constexpr std::string_view kKey = "access_token";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = text.find(kKey, i);
        if (at == std::string_view::npos) break;
        std::size_t p = at + kKey.size();
        out.append(text.substr(i, p - i));
        // The JSON form: the key's closing quote, a colon and the quoted value.
        std::size_t q = p;
        if (q < text.size() && text[q] == '"') ++q;
        while (q < text.size() && (text[q] == ' ' || text[q] == '\t')) ++q;
        if (q < text.size() && (text[q] == ':' || text[q] == '=')) {
            const bool json = text[q] == ':';
            ++q;
            while (json && q < text.size() && (text[q] == ' ' || text[q] == '\t')) ++q;
            if (json && q < text.size() && text[q] == '"') {
                // A backslash skips two characters, so an escaped quote does not end the value
                // early and leave its rest in the output.
                std::size_t end = q + 1;
                while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
                out.append(text.substr(p, q + 1 - p)).append("***");
                // The step of two can pass the end when the text breaks off after a backslash,
                // hence the min. Otherwise i stands on the closing quote, which is copied with the
                // next piece.
                i = std::min(end, text.size());
                continue;
            }
            std::size_t end = q;
            while (end < text.size() && text[end] != '&' && text[end] != '"' && text[end] != ' ' &&
                   text[end] != '\n' && text[end] != ',' && text[end] != '}')
                ++end;
            out.append(text.substr(p, q - p)).append("***");
            i = end;
            continue;
        }
        // The key without a colon or equals sign after it is plain text: the search goes on behind
        // it and nothing is masked.
        i = p;
    }
    // Copies what follows the last key found, or the whole text when there was none.
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

}  // namespace services
