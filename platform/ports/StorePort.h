#pragma once
// The device's store app and what it knows about the apps on the device: store pages are opened by deep
// links ("market://details?id=..."), and the share, login and cross-promotion checks ask whether another
// app is installed. Safe from any thread.
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace ports {

struct StorePort {
    virtual ~StorePort() = default;
    virtual void OpenDeepLink(std::string_view link) = 0;
    // Whether the app with this package identifier ("com.whatsapp") is installed on the device.
    virtual bool IsAppInstalled(std::string_view package) const = 0;

    static StorePort& Null();
};

// No store app at all: nothing opens and no app reads as installed, and each call says so.
inline StorePort& StorePort::Null() {
    struct NullStore final : StorePort {
        void OpenDeepLink(std::string_view link) override {
            engine::Log::Warn("store") << "no store app installed; not opened: " << link;
        }
        bool IsAppInstalled(std::string_view package) const override {
            engine::Log::Warn("store") << "no store app installed; " << package << " reads as not installed";
            return false;
        }
    };
    static NullStore null;
    return null;
}

}  // namespace ports
