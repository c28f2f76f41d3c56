/*
 * Turns UTF-8 into placed glyphs in two cached stages. Shape decodes one paragraph, gives each
 * code point a script and a face, and has HarfBuzz shape the runs into em fractions; Layout splits
 * text at line feeds, shapes each paragraph, then wraps and aligns it at a pixel size. FitSize
 * runs Layout at trial sizes, which share the shaped paragraphs. Both caches return references
 * into themselves without a lock, so use must stay on one thread, and a result lasts only until
 * its cache is emptied.
 */
#include "engine/text/TextLayout.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

namespace engine::text {
namespace {

bool IsControl(std::uint32_t cp) {
    // Covers tab and line feed as well: a tab vanishes rather than becoming a space.
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

// Scripts that take their neighbour's run.
bool IsNeutral(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// The language lets a font choose its localised glyph forms; scripts without a case are shaped as
// English.
hb_language_t LanguageOf(hb_script_t s) {
    switch (s) {
        case HB_SCRIPT_DEVANAGARI:
            return hb_language_from_string("hi", -1);
        case HB_SCRIPT_BENGALI:
            return hb_language_from_string("bn", -1);
        case HB_SCRIPT_CYRILLIC:
            return hb_language_from_string("ru", -1);
        case HB_SCRIPT_GREEK:
            return hb_language_from_string("el", -1);
        case HB_SCRIPT_TAMIL:
            return hb_language_from_string("ta", -1);
        default:
            return hb_language_from_string("en", -1);
    }
}

// Code points begin up to, but not including, end, which share one script and one face. A null
// face means none in the chain could be read.
struct Run {
    std::size_t begin, end;
    hb_script_t script;
    const FontFace* face;
};

}  // namespace

std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A length of 0 marks a byte that cannot start a sequence, such as a stray continuation
        // byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        std::uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        // Checked before the loop reads on, so a sequence cut off at the end of the text never
        // reads past it.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (b >> 6) == 2;
            // Each continuation byte adds six bits: E0 A4 95 goes 0, 0x24, 0x915.
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is rejected as overlong.
        if (ok && (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding picks up at the next valid start. A lone E0 A4
            // at the end gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

float TextLayoutResult::Width() const {
    float w = 0;
    for (float l : lineWidths) w = std::max(w, l);
    return w;
}

TextLayout& TextLayout::Instance() {
    static TextLayout layout;
    return layout;
}

void TextLayout::Clear() {
    // Cached glyphs point at faces FontLibrary owns, so the caches have to be emptied when it
    // drops faces. References returned by Shape and Layout end here.
    shapedCache_.clear();
    layoutCache_.clear();
}

const TextLayout::Shaped& TextLayout::Shape(std::string_view paragraph, std::string_view faceName) {
    std::string key(faceName);
    // The separator keeps face "A" with text "BC" apart from face "AB" with text "C".
    key += '\x1f';
    key += paragraph;
    if (auto it = shapedCache_.find(key); it != shapedCache_.end()) return it->second;
    ++shaped_;

    std::vector<std::uint32_t> cps;
    // Controls go before anything is indexed; from here on every index refers to this filtered
    // list.
    for (std::uint32_t cp : DecodeUtf8(paragraph))
        if (!IsControl(cp)) cps.push_back(cp);

    hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) scripts[i] = hb_unicode_script(ufuncs, cps[i]);
    // Neutral code points take the script before them; leading ones the first script after them.
    hb_script_t last = HB_SCRIPT_LATIN;
    // With neutral code points alone, as in "12:30", the script stays Latin.
    for (hb_script_t s : scripts)
        if (!IsNeutral(s)) {
            last = s;
            break;
        }
    // In "7 क a" the 7 and both spaces become Devanagari, and only the "a" is Latin.
    for (hb_script_t& s : scripts) {
        if (IsNeutral(s))
            s = last;
        else
            last = s;
    }

    FontLibrary& fonts = FontLibrary::Instance();
    auto faceFor = [&](std::size_t i) -> const FontFace* {
        const std::vector<const FontFace*> chain = fonts.Fallbacks(faceName, scripts[i]);
        for (const FontFace* f : chain)
            if (f->Covers(cps[i])) return f;
        // When nothing covers the code point, the first readable face of the chain supplies its
        // missing glyph.
        return chain.empty() ? nullptr : chain.front();
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        // A neutral code point stays in its neighbour's face when that face has it.
        const FontFace* face = nullptr;
        // The test applies to every code point, not just neutral ones. It spares most of them the
        // Fallbacks lookup and its locks, and it keeps a run whole even where an earlier face of
        // the chain also has the character.
        if (!runs.empty() && runs.back().script == scripts[i] && runs.back().face &&
            runs.back().face->Covers(cps[i]))
            face = runs.back().face;
        else
            face = faceFor(i);
        if (!runs.empty() && runs.back().script == scripts[i] && runs.back().face == face)
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1, scripts[i], face});
    }

    Shaped out;
    hb_buffer_t* buf = hb_buffer_create();
    for (const Run& run : runs) {
        const float upem = run.face ? static_cast<float>(run.face->unitsPerEm()) : 1000.0f;
        if (run.face) {
            // Taking the largest values leaves room for the tallest face when a paragraph mixes
            // scripts.
            out.ascender = std::max(out.ascender, run.face->ascender() / upem);
            out.descender = std::max(out.descender, run.face->descender() / upem);
            out.lineGap = std::max(out.lineGap, run.face->lineGap() / upem);
        }
        if (!run.face) {  // nothing readable: a box per code point
            // These advances are already em fractions, hence the em size of 1: at 20 pixels a box
            // advances 12 and a space 5.
            for (std::size_t i = run.begin; i < run.end; ++i)
                out.glyphs.push_back({nullptr, 0, cps[i] == ' ' ? 0.25f : 0.6f, 0, 0, cps[i] == ' ', 1});
            continue;
        }
        // This also resets direction, script and language, so they are set again for each run.
        hb_buffer_clear_contents(buf);
        // The whole paragraph is passed with the run's range, so HarfBuzz sees the neighbouring
        // text as context and its cluster values index cps rather than the run.
        hb_buffer_add_codepoints(buf, cps.data(), static_cast<int>(cps.size()),
                                 static_cast<unsigned>(run.begin), static_cast<int>(run.end - run.begin));
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, run.script);
        hb_buffer_set_language(buf, LanguageOf(run.script));
        hb_shape(run.face->hbFont(), buf, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
        for (unsigned g = 0; g < n; ++g) {
            // A glyph made from several code points carries the cluster of the first one.
            const std::uint32_t cp = cps[info[g].cluster];
            out.glyphs.push_back({run.face, info[g].codepoint, pos[g].x_advance / upem,
                                  pos[g].x_offset / upem, pos[g].y_offset / upem, cp == ' ', upem});
        }
    }
    hb_buffer_destroy(buf);
    // An empty paragraph has no runs and takes these values too, so empty text still has a line
    // height.
    if (out.ascender == 0) out.ascender = 1.069f, out.descender = 0.293f;  // Noto Sans's, for box-only text
    // References to unordered_map elements survive rehashing, so paragraphs shaped earlier stay
    // valid while Layout shapes more.
    return shapedCache_.emplace(std::move(key), std::move(out)).first->second;
}

const TextLayoutResult& TextLayout::Layout(std::string_view utf8, const TextStyle& style, float boxWidth,
                                           float boxHeight) {
    // The face, then the numbers' own bytes (a fixed length, so the text after them cannot run into
    // them), then the text: every label looks its layout up each frame, and formatting the numbers as
    // decimals cost more than the lookup.
    const struct {
        // Members of equal size leave no padding, whose undefined bytes would make equal styles
        // differ in the key.
        int pixelSize, column, row;
        float lineSpacing, boxWidth, boxHeight;
    } numbers{style.pixelSize, style.column, style.row, style.lineSpacing, boxWidth, boxHeight};
    std::string key;
    key.reserve(style.face.size() + 1 + sizeof numbers + utf8.size());
    key += style.face;
    key += '\x1f';
    key.append(reinterpret_cast<const char*>(&numbers), sizeof numbers);
    key += utf8;
    if (auto it = layoutCache_.find(key); it != layoutCache_.end()) return it->second;
    // Capped by starting over, here only: the shaped paragraphs of this layout must stay put meanwhile.
    if (layoutCache_.size() >= kCacheLimit) layoutCache_.clear();
    if (shapedCache_.size() >= kCacheLimit) shapedCache_.clear();

    const float px = static_cast<float>(std::max(style.pixelSize, 0));
    struct Line {
        const Shaped* para;
        std::size_t begin, end;  // glyphs of para
        float width;             // without the spaces at its end
    };
    std::vector<Line> lines;
    float ascender = 0, descender = 0, gap = 0;
    // Each line feed starts another paragraph, so "a\n" gives two lines and empty text gives one.
    for (std::size_t begin = 0;;) {
        const std::size_t nl = utf8.find('\n', begin);
        const Shaped& para =
            Shape(utf8.substr(begin, nl == std::string_view::npos ? nl : nl - begin), style.face);
        ascender = std::max(ascender, para.ascender);
        descender = std::max(descender, para.descender);
        gap = std::max(gap, para.lineGap);
        // Greedy: a line breaks before a word that would cross the width; a word wider than the whole
        // width stays on a line of its own. The spaces at a break end the line before it.
        const std::vector<ShapedGlyph>& g = para.glyphs;
        std::size_t lineBegin = 0;
        float pen = 0, width = 0;
        bool hasWord = false;
        // pen counts spaces, while width stops at the last word. With a box of 100, words of 60
        // and 50 and a space of 5, the second word would reach 115, so the first line closes with
        // width 60 and the next starts with pen 50.
        for (std::size_t i = 0; i < g.size();) {
            if (g[i].space) {
                pen += g[i++].advance * px;
                continue;
            }
            std::size_t j = i;
            float word = 0;
            while (j < g.size() && !g[j].space) word += g[j++].advance * px;
            // Without hasWord, a first word wider than the box would leave an empty line before
            // it. The half pixel absorbs rounding.
            if (hasWord && pen + word > boxWidth + 0.5f) {
                lines.push_back({&para, lineBegin, i, width});
                lineBegin = i;
                pen = 0;
            }
            pen += word;
            width = pen;
            hasWord = true;
            i = j;
        }
        // Closes the paragraph's last line; an empty paragraph adds its blank line here.
        lines.push_back({&para, lineBegin, g.size(), width});
        if (nl == std::string_view::npos) break;
        begin = nl + 1;
    }

    TextLayoutResult out;
    out.ascent = ascender * px;
    out.descent = descender * px;
    // Uses the largest metrics of all paragraphs, so lines are evenly spaced whatever their
    // scripts.
    out.lineHeight = (ascender + descender + gap) * px * style.lineSpacing;
    out.height = out.lineHeight * static_cast<float>(lines.size());
    // Text taller than the box gets a negative start when centred or set at the bottom: a height
    // of 54 in a box of 40 starts at -7 when centred.
    float y = style.row == 0 ? 0 : style.row == 1 ? (boxHeight - out.height) / 2 : boxHeight - out.height;
    for (const Line& line : lines) {
        // The width leaves out trailing spaces, so the space at a break does not shift a centred
        // or right-aligned line.
        const float x = style.column == 0   ? 0
                        : style.column == 1 ? (boxWidth - line.width) / 2
                                            : boxWidth - line.width;
        const float baseline = y + out.ascent;
        float pen = 0;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const ShapedGlyph& g = line.para->glyphs[k];
            // Font offsets point up and screen y points down, so dy is subtracted.
            out.glyphs.push_back(
                {g.face, g.glyph, x + pen + g.dx * px, baseline - g.dy * px, g.advance * px});
            pen += g.advance * px;
        }
        out.lineWidths.push_back(line.width);
        y += out.lineHeight;
    }
    return layoutCache_.emplace(std::move(key), std::move(out)).first->second;
}

int TextLayout::FitSize(std::string_view utf8, TextStyle style, int maxSize, float boxWidth,
                        float boxHeight) {
    auto fits = [&](int size) {
        // style is FitSize's own copy, so the trial sizes never reach the caller.
        style.pixelSize = size;
        const TextLayoutResult& l = Layout(utf8, style, boxWidth, boxHeight);
        // The width matters despite wrapping, because a single word can be wider than the box.
        return l.height <= boxHeight + 0.5f && l.Width() <= boxWidth + 0.5f;
    };
    int lo = 1, hi = std::max(maxSize, 1);
    if (utf8.empty() || fits(hi)) return hi;
    // A larger size never fits where a smaller one does not, so the largest fitting size is found by halving.
    while (lo < hi) {
        // Rounding up guarantees progress: with lo 4 and hi 5, rounding down would try 4 forever.
        // If 23 is the largest fit below 40, the trials are 20, 30, 25, 22, 23, 24.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // When no size fits, this is 1.
    return lo;
}

}  // namespace engine::text
