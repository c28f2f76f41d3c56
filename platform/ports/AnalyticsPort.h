#pragma once
// The three analytics SDKs (Firebase with its messaging, GameAnalytics, AppsFlyer) as the game calls
// them. Every answer (the dependency status, a messaging token or message) reaches the caller on the main
// thread: a real SDK answers on its own thread, and its port hands the answer over before calling back.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Log.h"

namespace ports {

struct AnalyticsPort {
    using StatusCallback = std::function<void(const std::string& status)>;
    using TextCallback = std::function<void(const std::string& text)>;

    virtual ~AnalyticsPort() = default;

    // Firebase: checks and fixes the SDK's dependencies; `answer` gets "available" or another status.
    virtual void CheckDependencies(StatusCallback answer) = 0;
    // Firebase messaging: `onToken` with a registration token, `onMessage` with a message's sender.
    virtual void ListenMessaging(TextCallback onToken, TextCallback onMessage) = 0;
    // Firebase Analytics: one event, with integer parameters (none, or "level_no").
    virtual void LogEvent(const std::string& name, const std::map<std::string, long long>& params) = 0;

    virtual void InitGameAnalytics() = 0;
    virtual void DesignEvent(const std::string& name, std::optional<float> value) = 0;
    virtual void ProgressionEvent(int status, const std::string& progression) = 0;

    virtual void InitAppsFlyer(const std::string& devKey, const std::string& appId) = 0;
    virtual void StartAppsFlyer() = 0;
    virtual void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;

    static AnalyticsPort& Null();
};

// Nobody installed analytics: each kind of call logs once, and the dependency check answers
// "unavailable" so start-up still moves on.
class NullAnalyticsPort final : public AnalyticsPort {
public:
    void CheckDependencies(StatusCallback answer) override {
        Once("CheckDependencies");
        if (answer) answer("unavailable");
    }
    void ListenMessaging(TextCallback, TextCallback) override { Once("ListenMessaging"); }
    void LogEvent(const std::string&, const std::map<std::string, long long>&) override { Once("LogEvent"); }
    void InitGameAnalytics() override { Once("InitGameAnalytics"); }
    void DesignEvent(const std::string&, std::optional<float>) override { Once("DesignEvent"); }
    void ProgressionEvent(int, const std::string&) override { Once("ProgressionEvent"); }
    void InitAppsFlyer(const std::string&, const std::string&) override { Once("InitAppsFlyer"); }
    void StartAppsFlyer() override { Once("StartAppsFlyer"); }
    void TrackEvent(const std::string&, const std::map<std::string, std::string>&) override {
        Once("TrackEvent");
    }

private:
    void Once(const char* call) {
        if (logged_.emplace(call, true).second)
            engine::Log::Warn("analytics") << call << ": no analytics service is installed; nothing sent";
    }
    std::map<std::string, bool> logged_;
};

inline AnalyticsPort& AnalyticsPort::Null() {
    static NullAnalyticsPort port;
    return port;
}

}  // namespace ports
