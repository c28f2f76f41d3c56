#pragma once
// The social network's Graph answers as plain records (member names are the answers' JSON keys), and
// their reader. Answers come from outside: the reader caps their size and nesting, checks the type of
// every member it knows, and answers a record or an error text, never an exception. A member of the
// wrong type fails the whole answer (a half-read friend list would mix two answers); members it does
// not know are ignored, as the service adds new ones over time.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Result.h"
#include "engine/json/Record.h"

namespace services {

inline constexpr std::size_t kMaxGraphAnswerBytes = 1 << 20;  // a few thousand friends fit easily
inline constexpr int kMaxGraphDepth = 16;                     // the deepest record nests 4 levels

struct User {
    std::string name, id;
    bool operator==(const User&) const = default;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("name", &User::name), engine::Field("id", &User::id)};
    }
};

struct FacebookApplication {
    std::string id, name, category, link;
    bool operator==(const FacebookApplication&) const = default;
    static constexpr auto Fields() {
        using A = FacebookApplication;
        return std::tuple{engine::Field("id", &A::id), engine::Field("name", &A::name),
                          engine::Field("category", &A::category), engine::Field("link", &A::link)};
    }
};

struct AppRequest {
    FacebookApplication application;
    std::string created_time;
    std::string data;  // the request's kind: "ask", "give", or empty
    User from, to;
    std::string id;
    std::string message;
    bool operator==(const AppRequest&) const = default;
    static constexpr auto Fields() {
        using R = AppRequest;
        return std::tuple{engine::Field("application", &R::application),
                          engine::Field("created_time", &R::created_time),
                          engine::Field("data", &R::data),
                          engine::Field("from", &R::from),
                          engine::Field("to", &R::to),
                          engine::Field("id", &R::id),
                          engine::Field("message", &R::message)};
    }
};

struct AppRequests {
    std::vector<AppRequest> data;
    bool operator==(const AppRequests&) const = default;
    static constexpr auto Fields() { return std::tuple{engine::Field("data", &AppRequests::data)}; }
};

struct FacebookFriends {
    std::vector<User> data;
    bool operator==(const FacebookFriends&) const = default;
    static constexpr auto Fields() { return std::tuple{engine::Field("data", &FacebookFriends::data)}; }
};

struct AppRequestUser {
    std::string id;
    std::vector<FacebookFriends> apprequests;
    bool operator==(const AppRequestUser&) const = default;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("id", &AppRequestUser::id),
                          engine::Field("apprequests", &AppRequestUser::apprequests)};
    }
};

struct AppRequestsByFriend {
    std::vector<AppRequestUser> friends;
    bool operator==(const AppRequestsByFriend&) const = default;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("friends", &AppRequestsByFriend::friends)};
    }
};

// One friend's requests, sorted by kind.
struct AppRequestsAskGet {
    std::vector<AppRequest> asks, gives, empty;
    bool operator==(const AppRequestsAskGet&) const = default;
    static constexpr auto Fields() {
        using G = AppRequestsAskGet;
        return std::tuple{engine::Field("asks", &G::asks), engine::Field("gives", &G::gives),
                          engine::Field("empty", &G::empty)};
    }
};

// The profile picture answer: {"data": {"url": ..., ...}}. No "data" or no "url" reads as empty text.
engine::Result<std::string> ReadPictureUrl(std::string_view text);
// The name answer: {"name": ..., ...}. Nothing when the answer has no name (or a null one).
engine::Result<std::optional<std::string>> ReadName(std::string_view text);
engine::Result<FacebookFriends> ReadFriends(std::string_view text);
// App requests without a sender id (`from.id`) are left out: nothing could answer them. `skipped`, when
// given, receives how many were.
engine::Result<AppRequests> ReadAppRequests(std::string_view text, int* skipped = nullptr);

// Outside text for the log with every access token's value replaced by "***": the query form
// (access_token=...) and the JSON form ("access_token": "...").
std::string MaskAccessTokens(std::string_view text);

}  // namespace services
