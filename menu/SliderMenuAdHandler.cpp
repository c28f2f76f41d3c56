/*
 * Fills the menu's more-games promotion from the recorded game set. ReadConfig and the saved
 * record decide availability; FillPages then turns the set into pkgs and pageFiles, two parallel
 * lists that the icon, the slider pages, the dots and the store button index by page number.
 * LoadIcon draws a random page for the side icon, and BuildSlider copies the page and dot
 * templates once. A click on the icon opens the slider at that page and pushes a close action on
 * the stack; closing takes it off and draws another icon.
 */
#include "menu/SliderMenuAdHandler.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneDocument.h"
#include "engine/Settings.h"
#include "engine/media/TextureLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "menu/SliderView_Velmora.h"
#include "platform/ports/Port.h"
#include "platform/ports/StoreLinks.h"
#include "platform/ports/StorePort.h"
#include "services/GameDataHandler.h"
#include "services/StackManager.h"

namespace {
constexpr const char* kLog = "more-games";
constexpr float kDotSpacing = 40;

std::string DataFile(const std::string& name) {
    return engine::Application::PersistentDataPath() + "/" + name;
}

// The configured set and the network state, read by name: the configuration handler and the facade
// belong to the services facade's module, which the menu does not link.
struct MoreGamesConfig {
    bool online = false;
    bool isEnabled = false;
    int version = 0;
};
// A missing or mistyped level ends the walk with the defaults for what is not yet read, so a
// failed lookup reads as offline, switched off or version 0. The network state is read first and
// survives a missing configuration.
MoreGamesConfig ReadConfig() {
    MoreGamesConfig c;
    if (auto online =
            engine::ByName::GetField(engine::ByName::FindLive("PluginManager"), "isInternetAvailable");
        online && online->is_boolean())
        c.online = online->get<bool>();
    auto common = engine::ByName::GetField(engine::ByName::FindLive("ServerDataHandler"), "CommonData");
    if (!common || !common->is_object()) return c;
    auto it = common->find("MiniMoreGames");
    if (it == common->end() || !it->is_object()) return c;
    // Fetched as Json values, so an entry of another type reaches the type checks below and falls
    // back to false or 0 instead of failing in the conversion.
    const engine::Json enabled = it->value("isEnabled", engine::Json(false));
    const engine::Json version = it->value("version", engine::Json(0));
    c.isEnabled = enabled.is_boolean() && enabled.get<bool>();
    c.version = version.is_number_integer() ? version.get<int>() : 0;
    return c;
}
}  // namespace

SliderMenuAdHandler* SliderMenuAdHandler::Instance = nullptr;

void SliderMenuAdHandler::Register(engine::Registry& r) {
    r.Class<SliderMenuAdHandler>("SliderMenuAdHandler")
        .Field("SliderMenuAd", &SliderMenuAdHandler::SliderMenuAd)
        .Field("SliderMenuAdIcon", &SliderMenuAdHandler::SliderMenuAdIcon)
        .Field("iconIndex", &SliderMenuAdHandler::iconIndex)
        .Field("pkgs", &SliderMenuAdHandler::pkgs)
        .Field("ItemTemplate", &SliderMenuAdHandler::ItemTemplate)
        .Field("DotTemplate", &SliderMenuAdHandler::DotTemplate)
        .Field("Slider", &SliderMenuAdHandler::Slider)
        .Operation("ShowMenuAdIcon", &SliderMenuAdHandler::ShowMenuAdIcon)
        .Operation("ShowMenuAdSlider", &SliderMenuAdHandler::ShowMenuAdSlider)
        .Operation("OnIconClick", &SliderMenuAdHandler::OnIconClick)
        .Operation("OnSliderAdClose", &SliderMenuAdHandler::OnSliderAdClose)
        .Operation("ShowMoreGamesSideOff", &SliderMenuAdHandler::ShowMoreGamesSideOff)
        .Operation("OpenStorePage", &SliderMenuAdHandler::OpenStorePage);
    r.Static("SliderMenuAdHandler.Instance", &SliderMenuAdHandler::Instance);
}

void SliderMenuAdHandler::Awake() {
    Instance = this;
    // "more_games_seed" fixes the icon's random picks (tests, recorded runs); otherwise they vary.
    const engine::Settings& s = engine::Settings::Current();
    random_.seed(s.Has("more_games_seed") ? static_cast<unsigned>(s.GetInt("more_games_seed"))
                                          : std::random_device{}());
}

// The instance is cleared only when it still points here, so a handler that woke later keeps its
// place. The stack entry goes too, as its action would have nothing left to close.
void SliderMenuAdHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (services::StackManager* stack = services::StackManager::OfBridge()) stack->Remove(stackEntry_);
}

void SliderMenuAdHandler::Start() {
    ShowMenuAdIcon();
}

bool SliderMenuAdHandler::IsAvailable(bool online, bool isEnabled, int configVersion,
                                      const std::vector<std::string>* recorded, int recordedVersion) {
    // Configured version 3 with a set recorded at version 2 gives false online, yet the same set,
    // if not empty, gives true offline or with the switch off. An empty set of the right version
    // passes here; callers meet it again as an empty pkgs.
    if (online && isEnabled) return recorded && recordedVersion == configVersion;
    return recorded && !recorded->empty();
}

bool SliderMenuAdHandler::Available() const {
    services::GameDataHandler* data = services::GameDataHandler::Instance;
    const services::GameData* record = data ? data->GameData.get() : nullptr;
    const MoreGamesConfig c = ReadConfig();
    const std::vector<std::string>* set = record && record->miniMoregames ? &*record->miniMoregames : nullptr;
    return IsAvailable(c.online, c.isEnabled, c.version, set, record ? record->miniMoregamesVersion : 0);
}

// Appends to pkgs and pageFiles together, so both keep the same length, and skips games already
// listed, so repeated calls add no duplicates. With A, B and C recorded and B installed, pkgs
// becomes A, C and pageFiles 0, 2: page 1 then uses the files numbered 2.
void SliderMenuAdHandler::FillPages() {
    services::GameDataHandler* data = services::GameDataHandler::Instance;
    if (!data || !data->GameData || !data->GameData->miniMoregames) return;
    const ports::StorePort& store = ports::Of<ports::StorePort>(gameObject().world());
    const auto& set = *data->GameData->miniMoregames;
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (store.IsAppInstalled(set[i]) || std::find(pkgs.begin(), pkgs.end(), set[i]) != pkgs.end())
            continue;
        pkgs.push_back(set[i]);
        pageFiles.push_back(static_cast<int>(i));
    }
}

void SliderMenuAdHandler::ShowMenuAdIcon() {
    if (!Available()) return;
    FillPages();
    LoadIcon();
}

void SliderMenuAdHandler::ShowMenuAdSlider() {
    if (!Available()) return;
    FillPages();
    if (pkgs.empty()) return;  // no pages, no slider
    BuildSlider();
    if (SliderMenuAd) SliderMenuAd->SetActive(true);
}

// The distribution includes both ends, hence size - 1, and needs at least one page, hence the
// early return. iconIndex is a page number; pageFiles turns it into the number in the file name.
void SliderMenuAdHandler::LoadIcon() {
    if (pkgs.empty() || !SliderMenuAdIcon) return;
    iconIndex = std::uniform_int_distribution<int>(0, static_cast<int>(pkgs.size()) - 1)(random_);
    const std::string name =
        "more_games_icon_" + std::to_string(pageFiles[static_cast<std::size_t>(iconIndex)]);
    const std::string path =
        DataFile("AD" + std::to_string(pageFiles[static_cast<std::size_t>(iconIndex)]) + "_I.png");
    if (auto loaded = engine::TextureLibrary::Load(name, path); !loaded) {
        engine::Log::Warn(kLog) << "icon: " << loaded.error() << "; no icon shown";
        return;
    }
    if (auto* image = SliderMenuAdIcon->GetComponent<engine::Image>()) image->SetSprite({"sprite:" + name});
    SliderMenuAdIcon->SetActive(true);
}

// built_ is set only after the view, its strip and the page template are found, so a call that
// comes too early can be repeated, while one after a successful build cannot duplicate the pages.
void SliderMenuAdHandler::BuildSlider() {
    if (built_ || !Slider) return;
    auto* view = Slider->GetComponent<SliderView_Velmora>();
    if (!view || !view->Content || !ItemTemplate) return;
    built_ = true;
    engine::World& world = gameObject().world();
    for (std::size_t page = 0; page < pkgs.size(); ++page) {
        engine::GameObject* item =
            engine::Instantiate(world, *ItemTemplate.Get(), &view->Content->transform());
        if (!item) continue;
        item->SetName("Page" + std::to_string(page));
        // Page 2 with a width of 1280 sits at x 2560, which the view cancels by moving the strip
        // to -2560.
        if (auto* rect = item->GetComponent<engine::RectTransform>())
            rect->anchoredPosition = {view->pageWidth * static_cast<float>(page), rect->anchoredPosition.y};
        item->SetActive(true);
        const int file = pageFiles[page];
        const std::string name = "more_games_page_" + std::to_string(file);
        if (auto loaded = engine::TextureLibrary::Load(name, DataFile("AD" + std::to_string(file) + ".jpg"));
            loaded) {
            if (auto* image = item->GetComponent<engine::Image>()) image->SetSprite({"sprite:" + name});
        } else {
            engine::Log::Warn(kLog) << "page " << page << ": " << loaded.error();
        }
        if (DotTemplate && view->DotsRow)
            if (engine::GameObject* dot =
                    engine::Instantiate(world, *DotTemplate.Get(), &view->DotsRow->transform())) {
                // A centred row, one dot per page.
                if (auto* rect = dot->GetComponent<engine::RectTransform>())
                    rect->anchoredPosition = {
                        // Four pages give -60, -20, 20 and 60; five give -80 to 80 with the third
                        // dot at 0.
                        kDotSpacing * (static_cast<float>(page) - static_cast<float>(pkgs.size() - 1) / 2.0f),
                        0};
                dot->SetActive(true);
            }
    }
    view->PreviousItem = -1;  // the dots are drawn afresh on the next frame
}

void SliderMenuAdHandler::OnIconClick() {
    if (pkgs.empty()) return;
    BuildSlider();
    if (SliderMenuAd) SliderMenuAd->SetActive(true);
    if (Slider)
        if (auto* view = Slider->GetComponent<SliderView_Velmora>()) {
            // SnapTo does nothing while the view's childCount is 0, a count taken in Awake and
            // Update. Ending the drag lets the view's Update hold the strip at the chosen page.
            view->isDragging = false;
            view->SnapTo(iconIndex);
        }
    services::StackManager* stack = services::StackManager::OfBridge();
    // A non-zero stackEntry_ means the close action is already on the stack, so a second click
    // pushes no other.
    if (stack && !stackEntry_) {
        // The action holds a Ref and asks it again when run, so it does nothing once the handler
        // is gone.
        engine::Ref<SliderMenuAdHandler> self = this;
        stackEntry_ = stack->Push([self] {
            if (SliderMenuAdHandler* h = self.Get()) h->OnSliderAdClose();
        });
    }
}

void SliderMenuAdHandler::OnSliderAdClose() {
    // Only the slider's own entry leaves the stack, wherever it sits.
    if (services::StackManager* stack = services::StackManager::OfBridge()) stack->Remove(stackEntry_);
    // Zero lets the next icon click push a fresh entry.
    stackEntry_ = 0;
    if (SliderMenuAd) SliderMenuAd->SetActive(false);
    LoadIcon();
}

void SliderMenuAdHandler::ShowMoreGamesSideOff() {
    if (SliderMenuAdIcon) SliderMenuAdIcon->SetActive(false);
}

void SliderMenuAdHandler::OpenStorePage(int page) {
    // Negative pages are refused first, before the cast to an unsigned index would turn them into
    // huge ones.
    if (page < 0 || static_cast<std::size_t>(page) >= pkgs.size()) {
        engine::Log::Warn(kLog) << "no game on page " << page;
        return;
    }
    const auto link = ports::AppPageLink(pkgs[static_cast<std::size_t>(page)]);
    if (!link) {
        engine::Log::Warn(kLog) << "\"" << pkgs[static_cast<std::size_t>(page)] << "\" is not a package name";
        return;
    }
    ports::Of<ports::StorePort>(gameObject().world()).OpenDeepLink(*link);
}
