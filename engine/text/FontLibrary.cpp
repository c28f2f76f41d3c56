/*
 * Loads font faces with HarfBuzz on first request and keeps them by name, failed reads included. A
 * lookup by name tries a file registered for that name before the folder; a lookup by script
 * builds a name from a family and a weight, then goes through the lookup by name. One mutex guards
 * the maps, the folder and the default name. The library owns the faces: a pointer it returned
 * ends when SetFolder changes the folder or SetFaceFile replaces that face.
 */
#include "engine/text/FontLibrary.h"

#include <hb.h>

#include <algorithm>

#include "engine/Log.h"

namespace engine::text {
namespace {

// The faces of the scripts our texts use beyond Latin, Greek and Cyrillic (which Noto Sans covers).
struct ScriptFace {
    hb_script_t script;
    const char* family;
};
constexpr ScriptFace kScriptFaces[] = {
    {HB_SCRIPT_DEVANAGARI, "NotoSansDevanagari"}, {HB_SCRIPT_BENGALI, "NotoSansBengali"},
    {HB_SCRIPT_GURMUKHI, "NotoSansGurmukhi"},     {HB_SCRIPT_GUJARATI, "NotoSansGujarati"},
    {HB_SCRIPT_TAMIL, "NotoSansTamil"},           {HB_SCRIPT_TELUGU, "NotoSansTelugu"},
    {HB_SCRIPT_KANNADA, "NotoSansKannada"},       {HB_SCRIPT_MALAYALAM, "NotoSansMalayalam"},
    {HB_SCRIPT_ORIYA, "NotoSansOriya"},           {HB_SCRIPT_THAI, "NotoSansThai"},
    {HB_SCRIPT_GEORGIAN, "NotoSansGeorgian"},     {HB_SCRIPT_ARMENIAN, "NotoSansArmenian"},
};

// "NotoSans-Bold" -> "-Bold": the weight a script face follows.
std::string_view WeightOf(std::string_view face) {
    const auto dash = face.rfind('-');
    return dash == std::string_view::npos ? std::string_view("-Regular") : face.substr(dash);
}

}  // namespace

FontFace::~FontFace() {
    hb_font_destroy(font_);
    hb_face_destroy(face_);
}

bool FontFace::Covers(std::uint32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the missing glyph, so a mapping to it counts as not covered.
    return hb_font_get_nominal_glyph(font_, codepoint, &glyph) && glyph != 0;
}

FontLibrary::FontLibrary() {
    files_[kDisplayFace] = kDefaultDisplayFile;
}

void FontLibrary::SetFaceFile(std::string name, std::string path) {
    std::lock_guard lock(mutex_);
    // Dropping the cached entry, even a null one, makes the next Face call read the new file. It
    // must come before the name is moved from.
    faces_.erase(name);
    files_[std::move(name)] = std::move(path);
}

std::string FontLibrary::ScriptWeightOf(std::string_view face) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(face);
    if (it == files_.end()) return std::string(WeightOf(face));
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // stem.
    const std::string stem = it->second.substr(it->second.find_last_of('/') + 1);
    // The dot in each pattern ties the weight to the end of the name: "Roboto-Light.ttf" gives
    // "-Light", while "Roboto-LightItalic.ttf" matches nothing and gets "-Bold".
    for (const char* light : {"-Regular.", "-Light.", "-Thin."})
        if (stem.find(light) != std::string::npos)
            return std::string(WeightOf(stem.substr(0, stem.rfind('.'))));
    return "-Bold";
}

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

void FontLibrary::SetFolder(std::string folder) {
    std::lock_guard lock(mutex_);
    if (folder == folder_) return;
    folder_ = std::move(folder);
    // Faces with a file of their own go too, but files_ keeps their paths, so they are read again
    // on demand.
    faces_.clear();
}

std::string FontLibrary::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

void FontLibrary::SetDefaultFace(std::string face) {
    std::lock_guard lock(mutex_);
    defaultFace_ = face.empty() ? kDefaultFace : std::move(face);
}

std::string FontLibrary::defaultFace() const {
    std::lock_guard lock(mutex_);
    return defaultFace_;
}

const FontFace* FontLibrary::Face(std::string_view name) {
    // Held through the whole load, so two threads asking for one name cannot read it twice.
    std::lock_guard lock(mutex_);
    if (auto it = faces_.find(name); it != faces_.end()) return it->second.get();
    auto file = files_.find(name);
    const std::string path = file != files_.end() ? file->second : folder_ + "/" + std::string(name) + ".ttf";
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    std::unique_ptr<FontFace> face;
    if (blob && hb_face_count(blob) > 0) {
        face.reset(new FontFace());
        face->name_ = std::string(name);
        face->path_ = path;
        face->id_ = nextId_++;
        face->face_ = hb_face_create(blob, 0);
        face->upem_ = static_cast<int>(hb_face_get_upem(face->face_));
        face->font_ = hb_font_create(face->face_);
        // With the scale equal to the em size, HarfBuzz reports advances and extents in font
        // units.
        hb_font_set_scale(face->font_, face->upem_, face->upem_);
        hb_font_extents_t e{};
        hb_font_get_h_extents(face->font_, &e);
        face->ascender_ = e.ascender;
        // HarfBuzz gives the descender as negative below the baseline; here it is kept positive.
        face->descender_ = -e.descender;
        face->lineGap_ = e.line_gap;
    } else {
        Log::Error("text") << "cannot read the font " << path << "; its texts show missing-glyph boxes";
    }
    // The face holds its own reference to the blob, so this releases only ours.
    hb_blob_destroy(blob);
    const FontFace* out = face.get();
    // A failed read is stored as null, which keeps later calls from reading and logging again.
    faces_.emplace(std::string(name), std::move(face));
    return out;
}

const FontFace* FontLibrary::FaceFor(std::string_view primary, std::uint32_t script) {
    for (const ScriptFace& s : kScriptFaces)
        if (static_cast<std::uint32_t>(s.script) == script) {
            // For "NotoSans-Bold" and Devanagari this tries NotoSansDevanagari-Bold, then
            // -Regular, then the main face. Face and ScriptWeightOf each lock the non-recursive
            // mutex, so it must not be held here.
            if (const FontFace* f = Face(std::string(s.family) + ScriptWeightOf(primary))) return f;
            if (const FontFace* f = Face(std::string(s.family) + "-Regular")) return f;
        }
    return Face(primary);
}

std::vector<const FontFace*> FontLibrary::Fallbacks(std::string_view primary, std::uint32_t script) {
    std::vector<const FontFace*> out;
    auto add = [&out](const FontFace* f) {
        if (f && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    };
    // The script's face comes first. For a script outside the table this is already the main face,
    // and add drops the repeat.
    add(FaceFor(primary, script));
    add(Face(primary));
    if (primary != kDefaultFace) add(Face(kDefaultFace));
    return out;
}

}  // namespace engine::text
