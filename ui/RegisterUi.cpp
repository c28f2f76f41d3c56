/*
 * Calls the Register methods of the ui components on one registry, which gives the engine their
 * names, fields and operations; a new component needs its include and its line here.
 */
#include "ui/RegisterUi.h"

#include "engine/Registry.h"
#include "ui/AlphaFadeScript.h"
#include "ui/LanguageHandler.h"
#include "ui/LanguageSelection.h"
#include "ui/MenuPage.h"
#include "ui/MoveUIBase.h"
#include "ui/Observer.h"
#include "ui/PageAnimHandler.h"
#include "ui/ScrollStrip.h"
#include "ui/SelectLanguageHandler.h"
#include "ui/TextReader.h"
#include "ui/TweenHandler.h"

void RegisterUi(engine::Registry& registry) {
    TweenHandler::Register(registry);
    PageAnimHandler::Register(registry);
    MenuPage::Register(registry);
    MoveUIBase::Register(registry);
    AlphaFadeScript::Register(registry);
    ScrollStrip::Register(registry);
    Localization::TextReader::Register(registry);
    LanguageHandler::Register(registry);
    // Observer and TextObserver come before the classes that name them in Base; keep new observers
    // after their base too.
    Observer::Register(registry);
    TextObserver::Register(registry);
    UITextObserver3D::Register(registry);
    UITextObserver::Register(registry);
    ImageObserver::Register(registry);
    SpriteeObserver::Register(registry);
    SelectLanguageHandler::Register(registry);
    LanguageSelection::Register(registry);
}
