#pragma once
// What the modules below the services facade (the native bridge, the menu's exit page) ask of it. The
// facade lives in a module above this one, so it implements this view of itself and sets Instance
// while it lives; a caller that finds no Instance acts as without a facade.
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Texture;
}

namespace services {

// The parts of the server configuration the bridge reads.
struct BridgeConfiguration {
    int exitPageAdType = 0;
    std::string FacebookShare, TwitterShare, WhatsAppShare;
    std::string exitPortraitLink, exitLandscapeLink;
};

class SdkFacade {
public:
    static inline SdkFacade* Instance = nullptr;
    virtual ~SdkFacade() = default;

    virtual bool IsInternetAvailable() const = 0;
    virtual bool IsPortraitGame() const = 0;
    // Nothing while the configuration handler is missing.
    virtual std::optional<BridgeConfiguration> Configuration() const = 0;
    // The text in the current language (the English key while translations are unavailable).
    virtual std::string Translate(const std::string& englishKey) const = 0;
    virtual void RateUS() = 0;
    virtual void OnUpdateVersionCancel() = 0;
    virtual void ExitPage() = 0;
    virtual void NativeShare(int target) = 0;
    // This application's public store page on the web, for the common share sheet.
    virtual std::string AppWebPageLink() const = 0;
    // The exit page's promotional picture, once downloaded.
    virtual std::shared_ptr<engine::Texture> ExitTexture() const = 0;
};

}  // namespace services
