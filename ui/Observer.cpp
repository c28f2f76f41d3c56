/*
 * Connects components to LanguageHandler: enabling adds an observer to its list, disabling removes
 * it, and a language change arrives in OnLanguageChanged. Text observers write the value they are
 * given into a text component; picture observers ignore it and choose a sprite by the language
 * index. A missing target is reported once and nothing is changed, with reported_ remembering this
 * for the life of the component.
 */
#include "ui/Observer.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/LanguageHandler.h"

namespace {

// The sprite of the current language, or null (one error line per observer) when there is none.
const engine::AssetRef* SpriteForLanguage(const Observer& o, const std::vector<engine::AssetRef>& sprites,
                                          bool& reported) {
    const int index = LanguageHandler::EffectiveLanguageIndex();
    // With two sprites, indices 0 and 1 are served and index 2 gives null. The pointer leads into
    // the observer's own list, so callers copy the sprite at once and do not keep it.
    if (index >= 0 && index < static_cast<int>(sprites.size()))
        return &sprites[static_cast<std::size_t>(index)];
    // The caller passes its reported_, which also covers a missing target: whichever error comes
    // first silences the other.
    if (!reported)
        engine::Log::Error("language")
            << o.gameObject().Path() << ": " << o.ClassName() << " has " << sprites.size()
            << " sprites, none for language " << index << "; the picture stays";
    reported = true;
    return nullptr;
}

}  // namespace

void Observer::Register(engine::Registry& r) {
    r.Class<Observer>("Observer").Field("key", &Observer::key);
}

void Observer::OnEnable() {
    LanguageHandler::AddObserver(*this);
}

void Observer::OnDisable() {
    LanguageHandler::RemoveObserver(*this);
}

void TextObserver::Register(engine::Registry& r) {
    r.Class<TextObserver>("TextObserver").Base<Observer>().Field("textHolder", &TextObserver::textHolder);
}

void TextObserver::OnLanguageChanged(const std::string& value) {
    engine::TextMesh* mesh = textHolder.Get();
    // A mesh found here is not stored in textHolder, so the look-up runs again at the next change.
    if (!mesh) mesh = GetComponent<engine::TextMesh>();
    if (mesh) {
        mesh->text = value;
        return;
    }
    if (!reported_)
        engine::Log::Error("language") << gameObject().Path() << ": " << ClassName() << " has no text mesh";
    reported_ = true;
}

void UITextObserver3D::Register(engine::Registry& r) {
    r.Class<UITextObserver3D>("UITextObserver3D").Base<TextObserver>();
}

void UITextObserver::Register(engine::Registry& r) {
    r.Class<UITextObserver>("UITextObserver")
        .Base<Observer>()
        .Field("textHolder", &UITextObserver::textHolder);
}

void UITextObserver::OnLanguageChanged(const std::string& value) {
    if (auto* text = GetComponent<engine::Text>()) {
        // The Text on this object takes priority over anything set in textHolder, which is
        // overwritten to match.
        textHolder = text;
        text->text = value;
        return;
    }
    // Reached only without a Text, so an object carrying both has just its Text changed.
    if (auto* mesh = GetComponent<engine::TextMesh>()) {
        mesh->text = value;
        return;
    }
    if (!reported_)
        engine::Log::Error("language")
            << gameObject().Path() << ": UITextObserver has neither a Text nor a TextMesh";
    reported_ = true;
}

void ImageObserver::Register(engine::Registry& r) {
    r.Class<ImageObserver>("ImageObserver")
        .Base<Observer>()
        .Field("targetImg", &ImageObserver::targetImg)
        .Field("sourceSprites", &ImageObserver::sourceSprites);
}

void ImageObserver::OnLanguageChanged(const std::string&) {
    engine::Image* img = targetImg.Get();
    if (!img) img = GetComponent<engine::Image>();
    // Checked before the sprite look-up, so an observer without an image reports that and not a
    // short sprite list.
    if (!img) {
        if (!reported_)
            engine::Log::Error("language") << gameObject().Path() << ": ImageObserver has no image";
        reported_ = true;
        return;
    }
    if (const engine::AssetRef* sprite = SpriteForLanguage(*this, sourceSprites, reported_))
        img->sprite = *sprite;
}

void SpriteeObserver::Register(engine::Registry& r) {
    r.Class<SpriteeObserver>("SpriteeObserver")
        .Base<Observer>()
        .Field("targetImg", &SpriteeObserver::targetImg)
        .Field("sourceSprites", &SpriteeObserver::sourceSprites);
}

void SpriteeObserver::OnLanguageChanged(const std::string&) {
    // Same order as in ImageObserver: the assigned target, then the one on this object, then the
    // error.
    engine::SpriteRenderer* sr = targetImg.Get();
    if (!sr) sr = GetComponent<engine::SpriteRenderer>();
    if (!sr) {
        if (!reported_)
            engine::Log::Error("language")
                << gameObject().Path() << ": SpriteeObserver has no sprite renderer";
        reported_ = true;
        return;
    }
    if (const engine::AssetRef* sprite = SpriteForLanguage(*this, sourceSprites, reported_))
        sr->sprite = *sprite;
}
