#pragma once
// The font faces texts are drawn with, read from one folder (the "font_folder" setting) by face name
// ("NotoSans-Regular" is NotoSans-Regular.ttf there). A text names its main face; the faces of other
// scripts follow it (Devanagari text in a Latin face is drawn in Noto Sans Devanagari of the same
// weight). A face that cannot be read logs once; its texts draw missing-glyph boxes.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct hb_face_t;
struct hb_font_t;

namespace engine::text {

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int id() const { return id_; }  // small and unique per process: the glyph atlas keys by it
    int unitsPerEm() const { return upem_; }
    // In font units: ascender above the baseline, descender below (positive), line gap.
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    int lineGap() const { return lineGap_; }
    bool Covers(std::uint32_t codepoint) const;
    hb_font_t* hbFont() const { return font_; }  // scaled to font units

private:
    friend class FontLibrary;
    FontFace() = default;
    std::string name_, path_;
    int id_ = 0, upem_ = 1000, ascender_ = 0, descender_ = 0, lineGap_ = 0;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
};

class FontLibrary {
public:
    static constexpr const char* kDefaultFolder = "/usr/share/fonts/truetype/noto";
    static constexpr const char* kDefaultFace = "NotoSans-Regular";
    // Titles name the display face ("font:Display"); its file is the "display_font" setting.
    static constexpr const char* kDisplayFace = "Display";
    static constexpr const char* kDefaultDisplayFile =
        "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf";

    static FontLibrary& Instance();

    void SetFolder(std::string folder);  // forgets the faces read so far
    std::string folder() const;
    // The face of texts that name none (the "font_face" setting).
    void SetDefaultFace(std::string face);
    // A face read from a file of its own rather than from the folder; replaces one read before. Its
    // scripts' faces follow in bold unless the file's name says Regular, Light or Thin.
    void SetFaceFile(std::string name, std::string path);
    std::string defaultFace() const;

    // The face of that name, read on first use; null (one error line per name) when it cannot be read.
    const FontFace* Face(std::string_view name);
    // The face for a code point of `script` (a HarfBuzz script tag) in a text whose main face is
    // `primary`: the script's own face when it has one, else the main face; null when none can be read.
    const FontFace* FaceFor(std::string_view primary, std::uint32_t script);
    // Every face tried for a text of that main face, in order: the main face, then the script faces.
    std::vector<const FontFace*> Fallbacks(std::string_view primary, std::uint32_t script);

private:
    FontLibrary();
    std::string ScriptWeightOf(std::string_view face) const;
    mutable std::mutex mutex_;
    std::string folder_ = kDefaultFolder;
    std::string defaultFace_ = kDefaultFace;
    std::map<std::string, std::unique_ptr<FontFace>, std::less<>> faces_;  // null: could not be read
    std::map<std::string, std::string, std::less<>> files_;                // face name -> its own file
    int nextId_ = 1;
};

}  // namespace engine::text
