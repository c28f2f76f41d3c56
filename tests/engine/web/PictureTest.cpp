/*
 * Checks the way from encoded picture bytes to a usable texture. Helpers build PNG and JPEG data
 * in memory, whole, cut short or with headers that claim too much, and DecodePicture must return
 * RGBA pixels or an error that names the picture. Textures decoded this way then serve the Sprite
 * bounds checks. The TextureRequest tests send pictures through a loopback server or a local file
 * and update the WebSystem until the request is done, before they read its result. The last test
 * decodes the checked-in pictures and compares them with what the generator makes.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureRequest.h"
#include "engine/web/WebSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/WebPump.h"
#include "tools/picture_maker/ServerPictures.h"

using engine::DecodePicture;
using engine::Sprite;
using engine::TextureRequest;
using engine::WebResult;

namespace {

// Each char converts modulo 256, so '\x89' in a literal becomes the byte 0x89 even where char is
// signed.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Write callback for stb, which hands back the context pointer it was given, here the output
// vector. The JPEG writer delivers its data in many pieces, so the bytes must be added at the end
// and not replace what is there.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// A 3x2 picture whose every pixel differs, so row order and channel order both show.
std::vector<std::uint8_t> SmallRgba() {
    // Four bytes a pixel, three pixels a row, 24 bytes in all. The clear blue pixel keeps its 255
    // under an alpha of 0, so a decoder that multiplied colour by alpha would fail the comparison
    // of pixels.
    return {255, 0,   0,  255, 0,   255,
            0,   128, 0,  0,   255, 0,  // top row: red, half-transparent green, clear blue
            10,  20,  30, 255, 40,  50,
            60,  255, 70, 80,  90,  255};
}

std::vector<std::uint8_t> Png(const std::vector<std::uint8_t>& rgba, int w, int h) {
    std::vector<std::uint8_t> out;
    // The last argument is the distance between rows in bytes: w * 4 means rows follow each other
    // without padding, so rgba must hold w * h * 4 bytes.
    stbi_write_png_to_func(&Append, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

std::vector<std::uint8_t> Jpeg(int w, int h) {
    // An even grey, as the callers check size and alpha but no colour. The cast comes first so
    // that the whole product is computed as size_t.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 200);
    std::vector<std::uint8_t> out;
    stbi_write_jpg_to_func(&Append, &out, w, h, 3, rgb.data(), 90);
    return out;
}

// A response body for the loopback server is a string. Building it from a range keeps zero bytes,
// which PNG data contains.
std::string AsString(const std::vector<std::uint8_t>& b) {
    return {b.begin(), b.end()};
}

TEST(DecodePicture, PngKeepsSizeRowOrderAndAlpha) {
    auto texture = DecodePicture(Png(SmallRgba(), 3, 2), "small.png");

    ASSERT_TRUE(texture.ok()) << texture.error();
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->name, "small.png");
    EXPECT_EQ(texture->pixels, SmallRgba());
    // PixelAt counts y from the top row and packs red into the highest byte and alpha into the
    // lowest. Pixel (1, 0) is 0, 255, 0, 128, hence 00 FF 00 80; pixel (2, 1) is 70, 80, 90, 255,
    // hence 46 50 5A FF.
    EXPECT_EQ(texture->PixelAt(1, 0), 0x00FF0080u);
    EXPECT_EQ(texture->PixelAt(2, 1), 0x46505AFFu);
}

TEST(DecodePicture, JpegGivesOpaqueRgba) {
    // 338 is no multiple of 8 (42 * 8 + 2), so the last JPEG block of each row is only partly
    // used. Padding left in the rows would show in the size check below.
    auto texture = DecodePicture(Jpeg(338, 600));

    ASSERT_TRUE(texture.ok()) << texture.error();
    EXPECT_EQ(texture->width, 338);
    EXPECT_EQ(texture->height, 600);
    // Three channels go in and four come out: 338 * 600 * 4 = 811200 bytes. This must be an
    // ASSERT, since the next line reads index 3.
    ASSERT_EQ(texture->pixels.size(), 338u * 600u * 4u);
    EXPECT_EQ(texture->pixels[3], 255);
}

TEST(DecodePicture, ProgressiveJpegWithTablesBetweenScansDecodes) {
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/tests/web/fixtures/progressive.jpg", std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. If the fixture can't be opened the vector is empty, and the assertion on the
    // decoded texture then fails.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto texture = DecodePicture(bytes, "progressive.jpg");
    ASSERT_TRUE(texture.ok()) << texture.error();
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 48);
}

// A big-endian 32-bit value, for hand-made PNG headers.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // The highest byte goes first and the cast keeps the low eight bits of each shifted value: 13
    // becomes 00 00 00 0D. The counter must be signed, because the loop ends when it reaches -8.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Signature and header chunk only, 33 bytes with no image data after them, so a picture of any
// claimed size costs nothing to make. Whatever the decoder says about the size has to come from
// the header.
std::vector<std::uint8_t> PngHeaderClaiming(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The chunk length counts the data alone, not the name or the CRC: two sizes of four bytes and
    // the five bytes inserted below make 13.
    Put32(out, 13);
    for (char c : std::string("IHDR")) out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, w);
    Put32(out, h);
    out.insert(out.end(), {8, 6, 0, 0, 0});
    Put32(out, 0);  // CRC, not checked by the reader
    return out;
}

// A valid 8x6 header followed by a data chunk that declares far more bytes than follow.
std::vector<std::uint8_t> ChunkClaiming(std::uint32_t length) {
    std::vector<std::uint8_t> out = PngHeaderClaiming(8, 6);
    // With 0x5AFFFFFF the chunk claims about 1.5 billion bytes while only the four x bytes follow
    // its name. The reader has to compare the claim with what is left of the input.
    Put32(out, length);
    for (char c : std::string("IDATxxxx")) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

// A JPEG whose scan uses a code table that was never defined.
std::vector<std::uint8_t> JpegScanWithoutTables() {
    // No FF C4 segment, the marker that JpegTableOfCodes writes for a code table, comes before the
    // scan. The error must therefore arise when the scan asks for its table.
    return {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8,    0, 8,  0, 8,    1,    1,    0x11,
            0,  // 8x8 grey, one component
            0xFF, 0xDA, 0,    8,    1, 1,  0x00, 0, 63, 0, 0x12, 0x34, 0xFF, 0xD9};
}

// A JPEG whose code table declares 300 codes where 256 fit.
std::vector<std::uint8_t> JpegTableOfCodes(int codes) {
    std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0xC4};
    // The segment length includes its own two bytes, then one byte for the table's kind and
    // sixteen counts, then one byte per code. For 300 codes it is 319, written as 01 3F.
    const int length = 2 + 17 + codes;
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(0x10);  // an AC table
    out.push_back(255);
    // A count is one byte, so the total is split over the first two: 255 + 45 = 300. That works
    // for codes from 255 to 510. The fourteen zeros complete the sixteen counts.
    out.push_back(static_cast<std::uint8_t>(codes - 255));
    out.insert(out.end(), 14, 0);
    // As many values follow as the counts promise, so the segment is whole and only the number of
    // codes is wrong.
    out.insert(out.end(), static_cast<std::size_t>(codes), 1);
    return out;
}

// One input that must be refused. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores. errorPart is a piece of the message, which lets the
// rest of the wording change.
struct BadBytes {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* errorPart;
};

class DecodePictureRejects : public ::testing::TestWithParam<BadBytes> {};

// The name given to DecodePicture must appear in the message followed by a colon and a space,
// whatever the reason for the refusal. A log line then tells which picture failed.
TEST_P(DecodePictureRejects, WithAnErrorNamingThePicture) {
    auto texture = DecodePicture(GetParam().bytes, "server/ad.jpg");
    ASSERT_FALSE(texture.ok());
    EXPECT_NE(texture.error().find("server/ad.jpg: "), std::string::npos) << texture.error();
    EXPECT_NE(texture.error().find(GetParam().errorPart), std::string::npos) << texture.error();
}

// Takes the vector by value, so the caller's data stays whole. An odd size rounds down, and three
// nested calls leave about an eighth.
std::vector<std::uint8_t> Half(std::vector<std::uint8_t> v) {
    v.resize(v.size() / 2);
    return v;
}

// Input that starts like neither format gives "not a JPEG or PNG", while the bare PNG signature is
// recognised and then reported as damaged. The two cases over the limit differ in shape: 9000 x
// 100 is a long side with only 900,000 pixels, 8000 x 8000 has shorter sides but 64 million
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodePictureRejects,
    ::testing::Values(
        BadBytes{"Empty", {}, "not a JPEG or PNG"},
        BadBytes{"ChunkLongerThanTheFile", ChunkClaiming(0x5AFFFFFF), "runs past the end"},
        BadBytes{"JpegTableOfTooManyCodes", JpegTableOfCodes(300), "code table"},
        BadBytes{"JpegScanWithUndefinedTables", JpegScanWithoutTables(), "code table"},
        BadBytes{"ErrorPage", Bytes("<html><body>404 Not Found</body></html>"), "not a JPEG or PNG"},
        BadBytes{"Gif", Bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), "not a JPEG or PNG"},
        BadBytes{"PngSignatureOnly", Bytes("\x89PNG\r\n\x1a\n"), "damaged"},
        BadBytes{"PngCutInHalf", Half(Png(std::vector<std::uint8_t>(64 * 64 * 4, 7), 64, 64)), "damaged"},
        BadBytes{"JpegCutShort", Half(Half(Half(Jpeg(64, 64)))), "damaged"},
        BadBytes{"HugeDimensions", PngHeaderClaiming(100000, 100000), "damaged"},
        BadBytes{"SideOverTheLimit", PngHeaderClaiming(9000, 100), "over the limit"},
        BadBytes{"TooManyPixels", PngHeaderClaiming(8000, 8000), "over the limit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sprite, WholeTextureHasItsSizeAndALowerLeftPivot) {
    auto texture = std::make_shared<engine::Texture>(DecodePicture(Png(SmallRgba(), 3, 2)).value());
    Sprite sprite = Sprite::Whole(texture);
    EXPECT_EQ(sprite.Rect(), (engine::SpriteRect{0, 0, 3, 2}));
    EXPECT_EQ(sprite.Pivot(), (engine::Vector2{0, 0}));
    EXPECT_EQ(sprite.GetTexture(), texture);
}

// The right edge may touch the texture's: x 1 plus width 2 is 3, the full width, and passes, while
// x 2 plus width 2 is 4 and fails. An empty width, a negative start and a null texture are refused
// through the result as well.
TEST(Sprite, RectangleMustLieInsideTheTexture) {
    auto texture = std::make_shared<engine::Texture>(DecodePicture(Png(SmallRgba(), 3, 2)).value());
    EXPECT_TRUE(Sprite::Create(texture, {1, 0, 2, 2}, {0.5f, 0.5f}).ok());
    EXPECT_FALSE(Sprite::Create(texture, {2, 0, 2, 2}, {0, 0}).ok());
    EXPECT_FALSE(Sprite::Create(texture, {0, 0, 0, 2}, {0, 0}).ok());
    EXPECT_FALSE(Sprite::Create(texture, {-1, 0, 2, 2}, {0, 0}).ok());
    EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}, {0, 0}).ok());
}

// The members are destroyed in reverse order, so the WebSystem goes while the server it may still
// be talking to exists.
class TextureRequestTest : public ::testing::Test {
protected:
    // The parameter holds a reference for the whole wait, so a request can be passed straight from
    // Get or LoadFile. A timeout is only an EXPECT: the request comes back unfinished and the
    // caller's own checks still run.
    std::shared_ptr<TextureRequest> Wait(std::shared_ptr<TextureRequest> request) {
        EXPECT_TRUE(hr_test::PumpUntil(web_, [&] { return request->IsDone(); }));
        return request;
    }
    hr_test::LoopbackServer server_;
    engine::WebSystem web_;
};

TEST_F(TextureRequestTest, DownloadedPictureIsDecoded) {
    server_.Route("/me.png", 200, AsString(Png(SmallRgba(), 3, 2)), "image/png");
    std::shared_ptr<engine::Texture> seen;
    auto request = TextureRequest::Get(web_, server_.Url("/me.png"));
    // Registered before the first update, so the picture must already be there when the callback
    // runs. It is kept in a variable that outlives the request.
    request->OnDone([&](TextureRequest& r) { seen = r.Picture(); });

    Wait(request);

    ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->width, 3);
    EXPECT_EQ(seen->pixels, SmallRgba());
}

TEST_F(TextureRequestTest, AnswerThatIsNoPictureIsRejected) {
    server_.Route("/me.png", 200, "<html>sign in first</html>", "text/html");
    auto request = Wait(TextureRequest::Get(web_, server_.Url("/me.png")));
    // The transfer itself worked with status 200. The failure comes from decoding, has its own
    // result, and carries DecodePicture's message.
    EXPECT_EQ(request->Result(), WebResult::DataProcessingError);
    EXPECT_FALSE(request->Picture());
    EXPECT_NE(request->Error().find("not a JPEG or PNG"), std::string::npos) << request->Error();
}

TEST_F(TextureRequestTest, ErrorStatusIsNoPictureEvenWithAPictureBody) {
    // The body would decode without trouble, so only the 404 can be what keeps the picture away.
    server_.Route("/me.png", 404, AsString(Png(SmallRgba(), 3, 2)), "image/png");
    auto request = Wait(TextureRequest::Get(web_, server_.Url("/me.png")));
    EXPECT_EQ(request->Result(), WebResult::ProtocolError);
    EXPECT_FALSE(request->Picture());
}

// Pictures arriving together decode one per update, so no single frame pays for all of them; an error
// takes no turn.
TEST_F(TextureRequestTest, PicturesArrivingTogetherDecodeOnePerUpdate) {
    const std::string picture = std::string(HR_SOURCE_DIR) + "/assets/server/promo/ad_landscape.jpg";
    std::vector<std::shared_ptr<TextureRequest>> requests;
    for (int i = 0; i < 4; ++i) requests.push_back(TextureRequest::LoadFile(web_, picture));
    // Started last, behind four pictures. If an error used up a turn it would still be waiting
    // when the fourth picture is done and the loop stops.
    auto missing = TextureRequest::LoadFile(web_, "/nonexistent/AD9.jpg");
    std::vector<int> doneAfter;
    // Twelve updates are the bound for four pictures, so a request that never finishes ends the
    // loop and fails the count check below.
    for (int update = 1; update <= 12 && doneAfter.size() < requests.size(); ++update) {
        web_.Update();
        for (auto& r : requests)
            if (r && r->IsDone()) {
                EXPECT_EQ(r->Result(), WebResult::Success) << r->Error();
                doneAfter.push_back(update);
                // Dropping the handle keeps a finished request from being counted again at the
                // next update.
                r.reset();
            }
    }
    ASSERT_EQ(doneAfter.size(), 4u);
    // Strictly increasing numbers mean that no two finished in the same update: 1, 2, 3, 4 passes
    // and 1, 1, 2, 3 fails.
    for (std::size_t i = 1; i < doneAfter.size(); ++i) EXPECT_GT(doneAfter[i], doneAfter[i - 1]);
    EXPECT_TRUE(missing->IsDone());
}

TEST_F(TextureRequestTest, LocalFileLoadsAsTexture) {
    // The process id keeps test runs in parallel apart, and the space in the name has to survive
    // the loading.
    const auto file =
        std::filesystem::temp_directory_path() / ("hr_AD0_I " + std::to_string(::getpid()) + ".png");
    const auto png = Png(SmallRgba(), 3, 2);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());

    auto request = Wait(TextureRequest::LoadFile(web_, file));

    ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
    EXPECT_EQ(request->Picture()->name, file.string());
    std::filesystem::remove(file);
    // The same path again, now without a file, so the only difference from the success above is
    // the removal.
    auto missing = Wait(TextureRequest::LoadFile(web_, file));
    EXPECT_EQ(missing->Result(), WebResult::ConnectionError);
}

// A callback added to a finished request is put off, not run inside OnDone. Callers can therefore
// finish their own setup first, whether or not the request was already done.
TEST_F(TextureRequestTest, OnDoneAfterDecodingRunsAtTheNextUpdate) {
    server_.Route("/me.png", 200, AsString(Png(SmallRgba(), 3, 2)), "image/png");
    auto request = Wait(TextureRequest::Get(web_, server_.Url("/me.png")));
    int calls = 0;
    request->OnDone([&](TextureRequest&) { ++calls; });
    EXPECT_EQ(calls, 0);
    web_.Update();
    EXPECT_EQ(calls, 1);
}

// The checked-in placeholder pictures are the generator's output: same size, same pixels (JPEG
// within its loss).
TEST(ServerPictures, CheckedInFilesMatchTheGenerator) {
    const std::filesystem::path folder = std::filesystem::path(HR_SOURCE_DIR) / "assets/server";
    for (const auto& picture : tools::MakeServerPictures()) {
        // Adds the path to any failure in this round of the loop, as the checks themselves don't
        // name the picture.
        SCOPED_TRACE(picture.path);
        std::ifstream in(folder / picture.path, std::ios::binary);
        ASSERT_TRUE(in) << "missing; run hr_make_server_pictures assets/server";
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        auto texture = DecodePicture(bytes, picture.path);
        ASSERT_TRUE(texture.ok()) << texture.error();
        ASSERT_EQ(texture->width, picture.width);
        ASSERT_EQ(texture->height, picture.height);
        const bool jpeg = picture.path.ends_with(".jpg");
        double total = 0;
        int worst = 0;
        for (std::size_t i = 0; i < bytes.size() && i < picture.rgba.size(); ++i) {
            if (jpeg && i % 4 == 3) continue;  // JPEG has no alpha
            const int d = std::abs(int{texture->pixels[i]} - int{picture.rgba[i]});
            total += d;
            worst = std::max(worst, d);
        }
        if (jpeg) {
            EXPECT_LT(total / static_cast<double>(picture.rgba.size()), 3.0);
        } else {
            // Whatever doesn't end in .jpg has to match byte for byte, alpha included.
            EXPECT_EQ(texture->pixels, picture.rgba);
        }
    }
}

}  // namespace
