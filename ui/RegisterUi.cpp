#include "ui/RegisterUi.h"

#include "engine/Registry.h"
#include "ui/AlphaFadeScript.h"
#include "ui/MenuPage.h"
#include "ui/MoveUIBase.h"
#include "ui/PageAnimHandler.h"
#include "ui/ScrollStrip.h"
#include "ui/TweenHandler.h"

void RegisterUi(engine::Registry& registry) {
    TweenHandler::Register(registry);
    PageAnimHandler::Register(registry);
    MenuPage::Register(registry);
    MoveUIBase::Register(registry);
    AlphaFadeScript::Register(registry);
    ScrollStrip::Register(registry);
}
