#pragma once
// Observers sit on texts, text meshes, images and sprites and show their key's text (or the
// language's picture) whenever the language changes or a scene has loaded. Each registers with the
// LanguageHandler while it is enabled.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Text;
class TextMesh;
class Image;
class SpriteRenderer;
}  // namespace engine

class Observer : public engine::Behaviour {
public:
    std::string key;  // the English wording

    virtual void OnLanguageChanged(const std::string& value) = 0;

    void OnEnable() override;
    void OnDisable() override;
    bool registered() const { return registered_; }
    static void Register(engine::Registry& r);

private:
    friend class LanguageHandler;
    bool registered_ = false;
};

// A world-space text mesh: sets its text.
class TextObserver : public Observer {
public:
    engine::Ref<engine::TextMesh> textHolder;  // empty: the text mesh on its own object
    void OnLanguageChanged(const std::string& value) override;
    static void Register(engine::Registry& r);

private:
    bool reported_ = false;
};

// The same, for a text mesh that belongs to a 3D menu.
class UITextObserver3D : public TextObserver {
public:
    static void Register(engine::Registry& r);
};

// A UI text on its own object, or else the text mesh on its own object.
class UITextObserver : public Observer {
public:
    engine::Ref<engine::Text> textHolder;
    void OnLanguageChanged(const std::string& value) override;
    static void Register(engine::Registry& r);

private:
    bool reported_ = false;
};

// Shows sourceSprites[current language] in a UI image; value is not used. Short of sprites for the
// current language, the picture stays as it is (one error line).
class ImageObserver : public Observer {
public:
    engine::Ref<engine::Image> targetImg;  // empty: the image on its own object
    std::vector<engine::AssetRef> sourceSprites;
    void OnLanguageChanged(const std::string& value) override;
    static void Register(engine::Registry& r);

private:
    bool reported_ = false;
};

// The same for a world-space sprite.
class SpriteeObserver : public Observer {
public:
    engine::Ref<engine::SpriteRenderer> targetImg;
    std::vector<engine::AssetRef> sourceSprites;
    void OnLanguageChanged(const std::string& value) override;
    static void Register(engine::Registry& r);

private:
    bool reported_ = false;
};
