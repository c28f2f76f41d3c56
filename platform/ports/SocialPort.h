#pragma once
// The social network's SDK as the game calls it: start-up, app activation, login with read
// permissions, Graph requests, link shares and app events. Every answer reaches the caller on the main
// thread, in a later frame. The session's access token stays inside the SDK: the game never sees it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace ports {

enum class ShareDialogMode { Automatic, Native, Web };

inline const char* ShareDialogModeName(ShareDialogMode m) {
    switch (m) {
        case ShareDialogMode::Automatic:
            return "automatic";
        case ShareDialogMode::Native:
            return "native";
        case ShareDialogMode::Web:
            return "web";
    }
    return "automatic";
}

// A Graph answer: the raw text, or an error text (transport, HTTP status or the service's own).
struct GraphAnswer {
    std::string text;
    std::string error;  // empty on success
};

// What the login dialog ended with; the game goes by IsLoggedIn() alone, this is for its log.
struct LoginResult {
    bool cancelled = false;
    std::string error;  // empty unless the login failed
};

struct ShareAnswer {
    bool cancelled = false;
    std::string error;  // empty on success
};

struct SocialPort {
    using Done = std::function<void()>;
    using LoginAnswer = std::function<void(const LoginResult&)>;
    using GraphCallback = std::function<void(const GraphAnswer&)>;
    using ShareCallback = std::function<void(const ShareAnswer&)>;

    virtual ~SocialPort() = default;

    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void Init(Done onInitComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          LoginAnswer answer) = 0;
    virtual void LogOut() = 0;
    virtual void SetShareDialogMode(ShareDialogMode mode) = 0;
    // GET of a Graph path ("me?fields=name"), sent with the session's token.
    virtual void GraphGet(const std::string& path, GraphCallback answer) = 0;
    virtual void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                           const std::string& photoLink, ShareCallback answer) = 0;
    virtual void LogAppEvent(const std::string& name, double valueToSum,
                             const std::map<std::string, int>& parameters) = 0;

    static SocialPort& Null();
};

// Nobody installed the social SDK: each kind of call logs once; nothing initialises or logs in, a
// Graph request or share answers with an error.
class NullSocialPort final : public SocialPort {
public:
    bool IsInitialized() const override { return false; }
    bool IsLoggedIn() const override { return false; }
    void Init(Done) override { Once("Init"); }
    void ActivateApp() override { Once("ActivateApp"); }
    void LogInWithReadPermissions(const std::vector<std::string>&, LoginAnswer answer) override {
        Once("LogInWithReadPermissions");
        if (answer) answer({false, "no social SDK is installed"});
    }
    void LogOut() override { Once("LogOut"); }
    void SetShareDialogMode(ShareDialogMode) override { Once("SetShareDialogMode"); }
    void GraphGet(const std::string&, GraphCallback answer) override {
        Once("GraphGet");
        if (answer) answer({"", "no social SDK is installed"});
    }
    void ShareLink(const std::string&, const std::string&, const std::string&, const std::string&,
                   ShareCallback answer) override {
        Once("ShareLink");
        if (answer) answer({false, "no social SDK is installed"});
    }
    void LogAppEvent(const std::string&, double, const std::map<std::string, int>&) override {
        Once("LogAppEvent");
    }

private:
    void Once(const char* call) {
        if (logged_.emplace(call, true).second)
            engine::Log::Warn("social") << call << ": no social SDK is installed; nothing done";
    }
    std::map<std::string, bool> logged_;
};

inline SocialPort& SocialPort::Null() {
    static NullSocialPort port;
    return port;
}

}  // namespace ports
