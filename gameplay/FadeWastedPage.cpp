/*
 * Restarts the fades of the page's parts whenever it is enabled, skipping a part whose reference
 * is empty.
 */
#include "gameplay/FadeWastedPage.h"

#include "engine/Registry.h"

using namespace engine;

void FadeWastedPage::OnEnable() {
    for (const Ref<AlphaFadeScript>* part : {&Bg, &Frame, &MyText})
        if (AlphaFadeScript* fade = part->Get()) {
            // The starting alpha is set before AlphFade runs, through the setter that suits text
            // or sprite.
            if (fade->IsText)
                fade->TextFade(0.99f);
            else
                fade->SpriteFade(0.99f);
            fade->AlphFade();
        }
}

void FadeWastedPage::Register(Registry& r) {
    r.Class<FadeWastedPage>("FadeWastedPage")
        .Field("Bg", &FadeWastedPage::Bg)
        .Field("Frame", &FadeWastedPage::Frame)
        .Field("MyText", &FadeWastedPage::MyText);
}
