/*
 * Adapts PluginManager to the SdkFacade interface. Flags, actions and the exit texture come
 * straight from the facade passed in, while configuration and translations come from
 * ServerDataHandler and LanguageText. Nothing is cached here, so a call sees the values of that
 * moment.
 */
#include "sdk/FacadeForServices.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/ports/StoreLinks.h"
#include "sdk/LanguageText.h"
#include "sdk/PluginManager.h"
#include "sdk/ServerDataHandler.h"

namespace sdk {
namespace {

class FacadeForServices final : public services::SdkFacade {
public:
    explicit FacadeForServices(PluginManager& facade) : facade_(facade) {}

    bool IsInternetAvailable() const override { return facade_.isInternetAvailable; }
    bool IsPortraitGame() const override { return facade_.isPotraitGame; }

    std::optional<services::BridgeConfiguration> Configuration() const override {
        ServerDataHandler* config = ServerDataHandler::Instance;
        // An empty optional means that no configuration handler is alive, which differs from a
        // configuration whose fields are blank.
        if (!config) return std::nullopt;
        services::BridgeConfiguration c;
        c.exitPageAdType = config->BaseData.exitPageAdType;
        c.FacebookShare = config->BaseData.Share.FacebookShare;
        c.TwitterShare = config->BaseData.Share.TwitterShare;
        c.WhatsAppShare = config->BaseData.Share.WhatsAppShare;
        // The two exit links come from the common record; the fields above come from the base
        // record.
        c.exitPortraitLink = config->CommonData.ExitPage.Portrait_Link;
        c.exitLandscapeLink = config->CommonData.ExitPage.Landscape_Link;
        return c;
    }

    std::string Translate(const std::string& englishKey) const override {
        return LanguageText::Get(englishKey);
    }
    void RateUS() override { facade_.RateUS(); }
    void OnUpdateVersionCancel() override { facade_.OnUpdateVersionCancel(); }
    void ExitPage() override { facade_.ExitPage(); }
    void NativeShare(int target) override { facade_.NativeShare(target); }

    std::string AppWebPageLink() const override {
        // The store's public app page; the address is a setting, the query key is id.
        const std::string page = engine::Settings::Current().GetString(
            "store_app_web_page", "https://store.herorider.example/apps/details");
        // The page setting must be an address without a query of its own, because "?id=" is always
        // appended. The identifier is encoded so that it stays a single query value.
        return page + "?id=" + ports::UrlEncode(engine::Application::Identifier());
    }

    std::shared_ptr<engine::Texture> ExitTexture() const override { return facade_.gameExitTexture; }

private:
    // Not owned: the PluginManager must outlive this adapter.
    PluginManager& facade_;
};

}  // namespace

// The caller owns the adapter and sees only the interface, since the class is local to this source
// file.
std::unique_ptr<services::SdkFacade> MakeFacadeForServices(PluginManager& facade) {
    return std::make_unique<FacadeForServices>(facade);
}

}  // namespace sdk
