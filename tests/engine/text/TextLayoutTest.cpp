// The text layer without a window: script runs, faces by coverage, shaping, wrapping and the caches.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <hb.h>

#include "engine/text/TextLayout.h"

namespace engine::text {
namespace {

// Runs strings through the shared TextLayout instance and inspects the glyphs that come back:
// which face each uses, which glyph index it has and how far it advances. The shaping tests
// compare these with the glyphs a font gives for single code points, while the layout tests look
// at line widths and glyph positions for a given box. Because the instance and its cache outlive a
// single test, the cache test compares shaping counts instead of expecting a fixed number.
const TextLayout::Shaped& Shape(const char* utf8) {
    return TextLayout::Instance().Shape(utf8, FontLibrary::kDefaultFace);
}

// Asks the font for a code point's plain glyph, before any shaping rule applies, so a shaped glyph
// that differs from it must come from a substitution. The result stays 0, the missing glyph, when
// the font does not cover the code point.
std::uint32_t GlyphOf(const FontFace* face, std::uint32_t cp) {
    hb_codepoint_t g = 0;
    hb_font_get_nominal_glyph(face->hbFont(), cp, &g);
    return g;
}

TEST(TextShaping, DevanagariIsShapedIntoReorderedVowelsConjunctsAndHalfForms) {
    const FontFace* deva = FontLibrary::Instance().Face("NotoSansDevanagari-Regular");
    ASSERT_NE(deva, nullptr) << "fonts-noto-core";
    const std::uint32_t ka = GlyphOf(deva, 0x0915);

    // The string stores ka first and the vowel sign second; the shaped glyphs come in drawing
    // order, so ka is expected at index 1.
    const auto& ki = Shape("कि");
    ASSERT_EQ(ki.glyphs.size(), 2u);
    EXPECT_EQ(ki.glyphs[0].face, deva);
    EXPECT_NE(ki.glyphs[0].glyph, ka) << "the vowel sign i is drawn before its consonant";
    EXPECT_EQ(ki.glyphs[1].glyph, ka);

    const auto& ksha = Shape("क्ष");
    ASSERT_EQ(ksha.glyphs.size(), 1u) << "ka + virama + ssa is one conjunct glyph";
    EXPECT_NE(ksha.glyphs[0].glyph, ka);

    const auto& hindi = Shape("हिन्दी");
    EXPECT_EQ(hindi.glyphs.size(), 5u) << "ha, i sign, half na, da, ii sign";
    // The word has six code points but five glyphs, since the virama merges into na. A shaped
    // glyph outside this set of plain glyphs proves that a joined form was chosen.
    std::set<std::uint32_t> nominal;
    for (std::uint32_t cp : DecodeUtf8("हिन्दी")) nominal.insert(GlyphOf(deva, cp));
    int forms = 0;
    for (const auto& g : hindi.glyphs) forms += nominal.count(g.glyph) == 0;
    EXPECT_GE(forms, 1) << "the half form of na is a glyph of its own";
}

TEST(TextShaping, MixedScriptsUseOneFaceEachAndNeutralsJoinANeighbour) {
    const auto& mixed = Shape("Hindi हिन्दी");
    std::set<const FontFace*> faces;
    for (const auto& g : mixed.glyphs) faces.insert(g.face);
    // The space between the words must not bring in a third face.
    EXPECT_EQ(faces.size(), 2u);
    EXPECT_EQ(mixed.glyphs.front().face->name(), "NotoSans-Regular");
    EXPECT_EQ(mixed.glyphs.back().face->name(), "NotoSansDevanagari-Regular");

    const auto& amount = Shape("500 सिक्के");
    EXPECT_EQ(amount.glyphs.front().face->name(), "NotoSansDevanagari-Regular")
        << "digits and the space take the Devanagari run after them";
}

TEST(TextShaping, ControlCharactersTakeNoSpaceAndUncoveredCodePointsAreTheMissingGlyph) {
    const auto& plain = Shape("AB");
    // The literal is split because a hex escape takes all the hex digits that follow: written
    // together, \x7FB would be read as one escape and the B would be lost.
    const auto& withControls = Shape(
        "A\t\x01\x7F"
        "B");
    ASSERT_EQ(withControls.glyphs.size(), plain.glyphs.size());
    EXPECT_FLOAT_EQ(withControls.glyphs[0].advance + withControls.glyphs[1].advance,
                    plain.glyphs[0].advance + plain.glyphs[1].advance);
    const auto& cjk = Shape("中");  // no Noto core face has Han
    ASSERT_EQ(cjk.glyphs.size(), 1u);
    EXPECT_EQ(cjk.glyphs[0].glyph, 0u);
    EXPECT_GT(cjk.glyphs[0].advance, 0.0f) << "the box takes room";
}

TEST(TextLayout, WrapsAtSpacesOnShapedAdvancesAndAligns) {
    TextLayout& layout = TextLayout::Instance();
    TextStyle style;
    style.pixelSize = 20;
    const auto& one = layout.Layout("ride the bike", style, 1000, 100);
    ASSERT_EQ(one.lineWidths.size(), 1u);
    // The narrower box is derived from the measured width, so the test does not depend on the
    // font's exact advances: at 70 % the text cannot fit on one line.
    const float width = one.lineWidths[0];
    const auto& two = layout.Layout("ride the bike", style, width * 0.7f, 100);
    ASSERT_EQ(two.lineWidths.size(), 2u);
    for (float w : two.lineWidths) EXPECT_LE(w, width * 0.7f);
    const auto& longWord = layout.Layout("unbreakable", style, 10, 100);
    EXPECT_EQ(longWord.lineWidths.size(), 1u) << "a word wider than the box stays whole";
    const auto& lines = layout.Layout("a\nb\nc", style, 1000, 100);
    EXPECT_EQ(lines.lineWidths.size(), 3u);

    style.column = 2;  // right
    const auto& right = layout.Layout("ride", style, 300, 100);
    EXPECT_NEAR(right.glyphs.back().x + right.glyphs.back().advance, 300.0f, 0.5f);
    style.column = 1, style.row = 1;  // centre
    const auto& centre = layout.Layout("ride", style, 300, 100);
    EXPECT_NEAR(centre.glyphs.front().x, (300 - centre.lineWidths[0]) / 2, 0.5f);
}

TEST(TextLayout, AnUnchangedLabelIsNeverShapedAgain) {
    TextLayout& layout = TextLayout::Instance();
    TextStyle style;
    style.pixelSize = 24;
    layout.Layout("खेलें PLAY", style, 300, 60);
    // Taken after the first layout, so whatever shaping that call or earlier tests caused is
    // already in the count.
    const std::uint64_t shaped = layout.shapedCount();
    for (int frame = 0; frame < 10; ++frame) layout.Layout("खेलें PLAY", style, 300, 60);
    style.pixelSize = 48;  // another size reuses the shaped paragraph too
    layout.Layout("खेलें PLAY", style, 300, 60);
    EXPECT_EQ(layout.shapedCount(), shaped);
}

}  // namespace
}  // namespace engine::text
