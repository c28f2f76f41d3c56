/*
 * Plays the social SDK on the desktop: logins and shares end as a script says, Graph reads go to a
 * configurable address, and the calls are logged to disk and memory. Scripted answers wait in
 * later_ for latency_ seconds, which the end-of-frame Tick counts down; Graph answers come when
 * their web request ends. With login set to "ask", callbacks gather in asking_ until the page's
 * buttons, the back key or the driver reach Answer. Login, logout and script share loggedIn_ and
 * token_, of which session.json keeps only the first.
 */
#include "platform/SocialStandIn.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"

namespace platform {
namespace {

constexpr const char* kLog = "social stand-in";
constexpr std::size_t kMaxCallsHeld = 20000;

// "ask" is valid only as a scripted login setting; it cannot be the result of a login or a share.
bool IsOutcome(const std::string& s, bool withAsk) {
    return s == "success" || s == "cancelled" || s == "error" || (withAsk && s == "ask");
}

// A token is a header value: letters, digits and ".-_" only, so it can never end the header early.
bool IsTokenText(const std::string& t) {
    if (t.empty() || t.size() > 512) return false;
    for (char c : t)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_'))
            return false;
    return true;
}

bool IsBaseAddress(const std::string& url) {
    for (std::string_view scheme : {"http://", "https://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > scheme.size() && url[scheme.size()] != '/') return true;
    return false;
}

// A Graph path from the game: no scheme, spaces or control bytes, so it stays below the base address.
bool IsGraphPath(const std::string& path) {
    if (path.empty() || path.size() > 2048 || path.find("://") != std::string::npos) return false;
    // Read as unsigned, since bytes from 0x80 up could otherwise be negative and be refused as
    // control bytes.
    for (unsigned char c : path)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// Leaves exactly one slash at the seam: a base ending in "//" and the path "/me" join as the base
// without its slashes, then "/me".
std::string JoinGraph(std::string base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return base + "/" + std::string(path);
}

std::string NewToken() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    // Covers the 62 characters, indices 0 to 61; index 62 would be the string's closing zero. With
    // the prefix a token has 100 characters, which IsTokenText accepts.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string token = "EAAH";
    for (int i = 0; i < 96; ++i) token += kChars[pick(random)];
    return token;
}

}  // namespace

SocialStandIn::SocialStandIn(engine::World& world, std::string folder, std::string graphBase)
    : world_(world), folder_(std::move(folder)), graphBase_(std::move(graphBase)) {
    std::ifstream in(folder_ + "/session.json");
    if (in) {
        // Parsing without exceptions turns broken text into a discarded value, which is not an
        // object, so the session starts logged out.
        const Json session = Json::parse(in, nullptr, false);
        if (session.is_object() && session.value("loggedIn", false) == true) {
            loggedIn_ = true;
            token_ = NewToken();  // the SDK renews the token of a remembered login
        }
    }
    // The hook holds this object's address, so the object must not move and must live as long as
    // frames run.
    world.AddFrameHook(engine::FramePhase::EndOfFrame, [this] { Tick(engine::Time::deltaTime); });
}

SocialStandIn::~SocialStandIn() {
    // Requests still running carry callbacks that use this object, so they are aborted while its
    // members still exist.
    for (const auto& request : inFlight_) request->Abort();
}

void SocialStandIn::Record(Json line) {
    {
        // The error code keeps a folder that cannot be made from throwing; the line then still
        // reaches calls_. Bytes that are not valid UTF-8 are replaced in the output, where dump
        // would otherwise throw on them.
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        std::ofstream(folder_ + "/calls.jsonl", std::ios::app)
            << line.dump(-1, ' ', true, Json::error_handler_t::replace) << "\n";
    }
    calls_.push_back(std::move(line));
    // Drops half at once rather than one entry per call: entry 20,001 removes the oldest 10,000
    // and leaves 10,001. The file keeps them all.
    if (calls_.size() > kMaxCallsHeld) calls_.erase(calls_.begin(), calls_.begin() + kMaxCallsHeld / 2);
}

void SocialStandIn::SaveSession() const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::ofstream(folder_ + "/session.json", std::ios::trunc) << Json{{"loggedIn", loggedIn_}}.dump() << "\n";
}

void SocialStandIn::Tick(double seconds) {
    later_.Tick(seconds);
    // Called each frame and not only on a change, because ShowDialog also puts an open page back
    // above siblings added since.
    ShowDialog(!asking_.empty());
}

void SocialStandIn::Init(Done onInitComplete) {
    Record({{"call", "init"}});
    later_.Add(latency_, [this, done = std::move(onInitComplete)] {
        // Set only when the delay has passed, so State reports false until just before the
        // callback.
        initialized_ = true;
        if (done) done();
    });
}

void SocialStandIn::ActivateApp() {
    Record({{"call", "activate"}});
}

void SocialStandIn::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                             LoginAnswer answer) {
    Record({{"call", "login"}, {"permissions", permissions}});
    if (login_ == "ask") {
        // No timer runs for this login; it waits for Answer. Several can wait at once behind the
        // same page.
        asking_.push_back(std::move(answer));
        ShowDialog(true);
        return;
    }
    // The outcome is copied now, so a script set during the delay affects later logins but not
    // this one.
    later_.Add(latency_, [this, outcome = login_, answer = std::move(answer)]() mutable {
        EndLogin(outcome, std::move(answer));
    });
}

void SocialStandIn::EndLogin(const std::string& outcome, LoginAnswer answer) {
    ports::LoginResult result;
    if (outcome == "success") {
        loggedIn_ = true;
        // A token already held is kept, so one set by a script is still the one sent to Graph
        // after the login.
        if (token_.empty()) token_ = NewToken();
        SaveSession();
    } else if (outcome == "cancelled") {
        result.cancelled = true;
    } else {
        result.error = "the login failed (scripted)";
    }
    // Runs after the session is updated and saved, so the callback can call GraphGet straight
    // away.
    if (answer) answer(result);
}

engine::Result<void> SocialStandIn::Answer(const std::string& outcome) {
    if (!IsOutcome(outcome, false))
        return engine::Fail("social answer: expected success, cancelled or error, got \"" +
                            outcome.substr(0, 40) + "\"");
    if (asking_.empty()) return engine::Fail("social answer: no login is waiting for one");
    // The list is emptied and the page hidden before the callbacks run. A callback may log in
    // again: its entry then lands in the fresh asking_ instead of the list being walked, and the
    // page it opens is not hidden afterwards. One answer ends every waiting login.
    std::vector<LoginAnswer> waiting = std::move(asking_);
    asking_.clear();
    ShowDialog(false);
    for (auto& answer : waiting) EndLogin(outcome, std::move(answer));
    return engine::Ok();
}

// Acts like the page's Cancel button; false leaves the key to others when no login is waiting.
bool SocialStandIn::TakeBackKey() {
    if (asking_.empty()) return false;
    (void)Answer("cancelled");
    return true;
}

// Graph requests already sent are not aborted and still answer.
void SocialStandIn::LogOut() {
    Record({{"call", "logout"}});
    loggedIn_ = false;
    token_.clear();
    SaveSession();
}

void SocialStandIn::SetShareDialogMode(ports::ShareDialogMode mode) {
    Record({{"call", "shareDialog"}, {"mode", ports::ShareDialogModeName(mode)}});
}

void SocialStandIn::GraphGet(const std::string& path, GraphCallback answer) {
    Record({{"call", "graph"}, {"path", path}});
    // Failures take the same delayed path as scripted answers. The callback is moved away here, so
    // this can be used once and GraphGet must return right after it.
    auto fail = [this, &answer](std::string error) {
        later_.Add(latency_, [answer = std::move(answer), error = std::move(error)] {
            if (answer) answer({"", error});
        });
    };
    // Checked first, since the request below sends token_, which is empty after a logout.
    if (!loggedIn_) return fail("no session: log in first");
    if (!IsGraphPath(path)) return fail("not a Graph path");
    if (!IsBaseAddress(graphBase_)) return fail("no Graph address is set");
    auto request = engine::WebRequest::Get(engine::WebSystem::Instance(), JoinGraph(graphBase_, path),
                                           {"Authorization: Bearer " + token_});
    inFlight_.insert(request);
    request->OnDone([this, request, answer = std::move(answer)](engine::WebRequest& done) {
        ports::GraphAnswer result;
        if (done.Result() == engine::WebResult::Success)
            result.text = done.Text();
        else
            result.error = done.HasResponse() && !done.Text().empty() ? done.Text() : done.Error();
        // Removed before the callback, so a State read from there no longer counts this request as
        // pending.
        inFlight_.erase(request);
        if (answer) answer(result);
    });
}

void SocialStandIn::ShareLink(const std::string& link, const std::string& title,
                              const std::string& description, const std::string& photoLink,
                              ShareCallback answer) {
    Record({{"call", "share"},
            {"link", link},
            {"title", title},
            {"description", description},
            {"photo", photoLink}});
    // Fixed at the time of the call, like a login's outcome. For "success" neither field is
    // touched.
    ports::ShareAnswer result;
    if (share_ == "cancelled") result.cancelled = true;
    if (share_ == "error") result.error = "the share failed (scripted)";
    later_.Add(latency_, [answer = std::move(answer), result] {
        if (answer) answer(result);
    });
}

void SocialStandIn::LogAppEvent(const std::string& name, double valueToSum,
                                const std::map<std::string, int>& parameters) {
    Record({{"call", "appEvent"}, {"name", name}, {"value", valueToSum}, {"params", parameters}});
}

// All fields are checked into local copies before any member changes, so a bad script has no
// effect: with login "error" and latency -1 it fails on the latency, and login_ keeps its old
// value.
engine::Result<void> SocialStandIn::SetScript(const Json& script) {
    if (!script.is_object()) return engine::Fail("social script: expected an object");
    for (const auto& [key, value] : script.items())
        if (key != "login" && key != "loggedIn" && key != "token" && key != "share" && key != "graph" &&
            key != "latency")
            return engine::Fail("social script: unknown field \"" + key.substr(0, 40) +
                                "\" (login, loggedIn, token, share, graph, latency)");
    auto text = [&](const char* key, std::string& out, auto valid,
                    const char* expected) -> engine::Result<void> {
        // A missing key leaves `out` as it was, which is why the copies start from the current
        // settings.
        if (!script.contains(key)) return engine::Ok();
        const Json& v = script[key];
        if (!v.is_string() || !valid(v.get<std::string>()))
            return engine::Fail(std::string("social script: ") + key + ": expected " + expected);
        out = v.get<std::string>();
        return engine::Ok();
    };
    std::string login = login_, share = share_, token, graph = graphBase_;
    if (auto r = text(
            "login", login, [](const std::string& s) { return IsOutcome(s, true); },
            "success, cancelled, error or ask");
        !r)
        return r;
    if (auto r = text(
            "share", share, [](const std::string& s) { return IsOutcome(s, false); },
            "success, cancelled or error");
        !r)
        return r;
    // The token's own text is never repeated in an error.
    if (auto r = text("token", token, IsTokenText, "1 to 512 letters, digits, '.', '-' or '_'"); !r) return r;
    if (auto r = text("graph", graph, IsBaseAddress, "an http(s) address with a host"); !r) return r;
    if (script.contains("loggedIn") && !script["loggedIn"].is_boolean())
        return engine::Fail("social script: loggedIn: expected true or false");
    double latency = latency_;
    if (script.contains("latency")) {
        const Json& v = script["latency"];
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600)
            return engine::Fail("social script: latency: expected seconds from 0 to 3600");
        latency = v.get<double>();
    }
    login_ = login, share_ = share, graphBase_ = graph, latency_ = latency;
    // Empty can only mean that no token was given, since IsTokenText refuses an empty one.
    if (!token.empty()) token_ = token;
    if (script.contains("loggedIn")) {
        loggedIn_ = script["loggedIn"].get<bool>();
        // A session switched on by script needs a token for GraphGet to send. Switching it off
        // leaves token_ in place, unlike LogOut, so the next successful login uses it again.
        if (loggedIn_ && token_.empty()) token_ = NewToken();
        SaveSession();
    }
    return engine::Ok();
}

SocialStandIn::Json SocialStandIn::State() const {
    return {{"calls", calls_},
            {"initialized", initialized_},
            {"loggedIn", loggedIn_},
            {"token", token_.empty() ? "" : "***"},
            {"asking", !asking_.empty()},
            {"pending", inFlight_.size()},  // Graph requests not answered yet
            {"login", login_},
            {"share", share_},
            {"graph", graphBase_},
            {"folder", folder_}};
}

void AddSocialCommands(engine::Driver& driver, SocialStandIn& standIn) {
    driver.AddCommand(
        "social",
        "social SDK calls and session; \"script\" sets later outcomes, \"answer\" ends an asking login",
        [&standIn](const engine::Driver::Json& r) -> engine::Result<engine::Driver::Json> {
            if (r.contains("script"))
                if (auto set = standIn.SetScript(r["script"]); !set) return engine::Fail(set.error());
            if (r.contains("answer")) {
                if (!r["answer"].is_string()) return engine::Fail("social answer: expected text");
                if (auto a = standIn.Answer(r["answer"].get<std::string>()); !a)
                    return engine::Fail(a.error());
            }
            return standIn.State();
        });
}

}  // namespace platform
