/*
 * Checks what one texture does with its pixels: reading, writing, least alpha, resizing, saving as
 * PNG, taking raw data and counting its bytes. Pictures are built in memory as PNG files and
 * mostly pass through Decoded, which writes them to the project and requests them from the
 * manager. Two tests also fill a Texture of their own through loadFromData. Refusals are judged by
 * the return value together with the log or the state left behind.
 */
#include <gtest/gtest.h>

#include "Platform/Media/ImageImport.h"
#include "TextureTestBase.h"

namespace tdl {
namespace {

using CoreMath::Colour;
using CoreMath::Vector2;

class TextureTest : public test::TextureTestBase {
protected:
    // A texture decoded from the file, as the pool would hold it; each under a path of its own.
    std::shared_ptr<Texture> Decoded(const std::string& file) {
        // The counter gives every call a new path, so the pool cannot answer with an earlier
        // picture. It also makes the names predictable, t0.png and then t1.png, which the memory
        // test relies on.
        const std::string name = "t" + std::to_string(_files++) + ".png";
        project.Write("Data/Images/" + name, file);
        // The name is plain ASCII, so it can be widened character by character. The temporary wide
        // string lives until Get has returned, which keeps its c_str() valid during the call.
        return Get((L"/images/" + std::wstring(name.begin(), name.end())).c_str());
    }

private:
    int _files = 0;
};

TEST_F(TextureTest, ReadsPixelsFromTheTopLeftInEveryReadableFormat) {
    // The last pixel of the 4 × 2 picture has index 7, so its red is 70 and its blue, the row, is
    // 1. Grey is repeated in all three colour channels, and a picture without alpha reads as 255.
    const struct {
        const char* name;
        std::string file;
        Colour topLeft;
        Colour bottomRight;
    } cases[] = {
        {"Rgba", test::Png8(4, 2, 4, Rgba4x2()), {0, 200, 0, 255}, {70, 200, 1, 255}},
        {"RgbHasOpaqueAlpha", test::Png8(2, 1, 3, {1, 2, 3, 4, 5, 6}), {1, 2, 3, 255}, {4, 5, 6, 255}},
        {"GreySpreadsToColour", test::Png8(2, 1, 1, {9, 80}), {9, 9, 9, 255}, {80, 80, 80, 255}},
        {"GreyAlphaKeepsItsAlpha", test::Png8(2, 1, 2, {9, 8, 80, 200}), {9, 9, 9, 8}, {80, 80, 80, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Decoded(c.file);
        ASSERT_TRUE(texture);
        const auto size = texture->getTextureSize();
        EXPECT_EQ(texture->GetPixelColour({0, 0}), c.topLeft);
        EXPECT_EQ(texture->GetPixelColour({size.x - 1, size.y - 1}), c.bottomRight);
        // Coordinates run from 0 to size - 1, so size.x and size.y already lie one past the edge
        // and give no colour.
        EXPECT_FALSE(texture->GetPixelColour({size.x, 0}));
        EXPECT_FALSE(texture->GetPixelColour({0, -1}));
        EXPECT_FALSE(texture->GetPixelColour({0, size.y}));
    }
}

TEST_F(TextureTest, FormatsWithoutReadBackLogOnEveryRead) {
    const struct {
        const char* name;
        std::string file;
        const wchar_t* message;
    } cases[] = {
        {"SixteenBitRgba", test::Png16(1, 1, 4, {1, 2, 3, 4}), L"cannot convert format: 8\n"},
        {"SixteenBitGreyAsRgb", test::Png16(1, 1, 1, {1}), L"cannot convert format: 7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Decoded(c.file);
        ASSERT_TRUE(texture);
        Logged();
        EXPECT_FALSE(texture->GetPixelColour({0, 0}));
        EXPECT_FALSE(texture->SetPixelColour({0, 0}, Colour::Black));
        // One read and one write were tried and each logs the message, so it appears twice.
        EXPECT_EQ(Logged(), std::wstring(c.message) + c.message);
    }
}

TEST_F(TextureTest, TheLeastAlphaIsThatOfThePixelsOrOpaqueWithoutAnAlphaChannel) {
    // The alphas of the Rgba row are 200, 3 and 255, so the least is 3. The 16-bit row gives 0
    // although its one pixel has full alpha: a result of 0 can mean unknown as well as
    // transparent.
    const struct {
        const char* name;
        std::string file;
        int least;
    } cases[] = {
        {"Rgba", test::Png8(3, 1, 4, {0, 0, 0, 200, 9, 9, 9, 3, 1, 1, 1, 255}), 3},
        {"Rgb", test::Png8(1, 1, 3, {1, 2, 3}), 255},
        {"Grey", test::Png8(1, 1, 1, {0}), 255},
        {"GreyAlpha", test::Png8(2, 1, 2, {9, 255, 9, 40}), 40},
        {"SixteenBitRgbaIsNotKnown", test::Png16(1, 1, 4, {1, 2, 3, 65535}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Decoded(c.file);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->MinimumAlpha(), c.least);
    }
}

TEST_F(TextureTest, PixelWritesShowInLaterReads) {
    auto texture = Decoded(test::Png8(4, 2, 4, Rgba4x2()));
    ASSERT_TRUE(texture);
    // 1.9 is cut to 1, and 300 keeps its low byte, 300 - 256 = 44.
    EXPECT_TRUE(texture->SetPixelColour({3, 0}, {1.9f, 2, 300, 4}));
    // Channels are truncated and kept as bytes.
    EXPECT_EQ(texture->GetPixelColour({3, 0}), Colour(1, 2, 44, 4));
    // Column 4 is one past the last column of a picture 4 wide.
    EXPECT_FALSE(texture->SetPixelColour({4, 0}, Colour::Black));
}

TEST_F(TextureTest, ResizeTakesNearestColumnsAndRefusesBadSizes) {
    // The reds 0, 10, 20 and 30 mark the columns. Halving the width takes source columns 0 and 2,
    // hence reds 0 and 20 below; averaging neighbours would have given 5 and 25.
    project.Write("Data/Images/row.png", test::Png8(4, 1, 3, {0, 0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0}));
    auto texture = Get(L"/images/row.png");
    ASSERT_TRUE(texture);
    // Asking for the present size counts as success.
    EXPECT_TRUE(texture->resize({4, 1}));
    EXPECT_EQ(texture->getTextureSize(), Vector2<int>(4, 1));
    EXPECT_TRUE(texture->resize({2, 1}));
    EXPECT_EQ(texture->getTextureSize(), Vector2<int>(2, 1));
    EXPECT_EQ(texture->GetPixelColour({0, 0}), Colour(0, 0, 0, 255));
    EXPECT_EQ(texture->GetPixelColour({1, 0}), Colour(20, 0, 0, 255));

    const struct {
        const char* name;
        Vector2<int> size;
        const wchar_t* message;
    } refused[] = {
        {"ZeroWidth", {0, 3}, L"Texture::resize refused: texture size 0x3 is not positive\n"},
        {"NegativeHeight", {3, -1}, L"Texture::resize refused: texture size 3x-1 is not positive\n"},
        // The message names the GL limit when a context is current, else the image bound.
        {"TooLarge", {40000, 40000}, L"Texture::resize refused: "},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Logged();
        EXPECT_FALSE(texture->resize(c.size));
        const std::wstring logged = Logged();
        EXPECT_EQ(logged.rfind(c.message, 0), 0u) << logged;
        // A single newline shows that the refusal was logged once.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), L'\n'), 1);
        // A refused resize must keep the 2 × 1 size reached above.
        EXPECT_EQ(texture->getTextureSize(), Vector2<int>(2, 1));
    }
}

TEST_F(TextureTest, PngRoundTripThroughTheWriteDirectory) {
    auto texture = Decoded(test::Png8(4, 2, 4, Rgba4x2()));
    ASSERT_TRUE(texture);
    ASSERT_TRUE(texture->saveAsPng(L"Screenshots/shot.png"));
    const auto again = platform::ImportImage(project.Read("Screenshots/shot.png", test::TempProject::Where::write));
    ASSERT_TRUE(again);
    // Decoded pixels are compared, not the files, because two encoders may store the same picture
    // in different bytes.
    const auto original = platform::ImportImage(test::Png8(4, 2, 4, Rgba4x2()));
    EXPECT_EQ(test::BytesOf(*again), test::BytesOf(*original));
}

TEST_F(TextureTest, UnwritableImagesFailWithOneMessageAndNoFile) {
    auto wide = Decoded(test::Png16(1, 1, 4, {1, 2, 3, 4}));
    ASSERT_TRUE(wide);
    Texture released;
    // One RGBA8 pixel takes exactly four bytes.
    ASSERT_TRUE(released.loadFromData(platform::PixelFormat::RGBA8, {1, 1}, {1, 2, 3, 4}));
    released.resize({2, 2});
    const struct {
        const char* name;
        // A reference, so the rows point at the two textures above, which outlive the table.
        Texture& texture;
        const wchar_t* path;
        const wchar_t* message;
    } cases[] = {
        {"SixteenBits", *wide, L"Screenshots/wide.png",
         L"Texture::saveAsPng failed. filepath: 'Screenshots/wide.png'\n"},
        {"MissingFolder", released, L"Nowhere/x.png", L"Texture::saveAsPng failed. filepath: 'Nowhere/x.png'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Logged();
        EXPECT_FALSE(c.texture.saveAsPng(c.path));
        EXPECT_EQ(Logged(), c.message);
    }
    // A failed save must not leave an empty or partial file behind.
    EXPECT_FALSE(project.Exists("Screenshots/wide.png", test::TempProject::Where::write));
}

TEST_F(TextureTest, DataOfWrongSizeOrFormatIsRefused) {
    Texture texture;
    // RGBA8 needs width × height × 4 bytes, so 2 × 2 wants 16, and 15 and 17 miss it by one on
    // either side. The zero size comes with a matching count of 0 bytes and is refused for the
    // size alone.
    const struct {
        const char* name;
        Vector2<int> size;
        std::size_t bytes;
    } cases[] = {
        {"ZeroSize", {0, 0}, 0},
        {"NegativeWidth", {-2, 1}, 8},
        {"BytesShort", {2, 2}, 15},
        {"BytesLong", {2, 2}, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(texture.loadFromData(platform::PixelFormat::RGBA8, c.size, std::vector<std::uint8_t>(c.bytes)));
        // One texture serves all rows, so it must still be empty after every refusal.
        EXPECT_EQ(texture.getTextureSize(), Vector2<int>(0, 0));
    }
}

// A grey picture is held as the colour picture it is drawn as, and counted so.
TEST_F(TextureTest, MemoryTotalFollowsTheDecodedImageAndThePixelCache) {
    // The paths repeat the names Decoded will choose, since its counter starts at 0 in this test;
    // the rows must stay in this order. The grey picture has 8 samples but counts like the RGB
    // one, 8 pixels × 3 bytes = 24.
    const struct {
        const char* name;
        std::string file;
        const wchar_t* path;
    } cases[] = {
        {"Rgb", test::Png8(4, 2, 3, std::vector<std::uint8_t>(24, 7)), L"/images/t0.png"},
        {"Grey", test::Png8(4, 2, 1, std::vector<std::uint8_t>(8, 7)), L"/images/t1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Decoded(c.file);
        ASSERT_TRUE(texture);
        RunQueuedEvents();
        RecomputeLoadedResourceBytes();
        // The stream loader's cached bytes are part of the overall total, so they are measured
        // here and added to the expected sums.
        const std::uint64_t streams = CStreamLoadMgr::GetInstance().GetCachedStreamBytes();
        // RGB rows of 12 bytes: the decoded image holds 24 bytes, the GPU counts as many.
        EXPECT_EQ(texture->getMemorySize(), 48u);
        EXPECT_EQ(GetLoadedResourceBytes(), streams + 48);
        // The colour itself is not needed. The first read builds the pixel cache, 8 × 4 = 32
        // bytes, in place of the 24 decoded ones, which moves the texture from 48 to 56.
        texture->GetPixelColour({0, 0});
        RunQueuedEvents();
        // The decoded image is let go and the cache of 8 RGBA pixels counted instead.
        EXPECT_EQ(texture->getMemorySize(), 24u + 32u);
        EXPECT_EQ(GetLoadedResourceBytes(), streams + 56);
        // The pool and this test both own the texture. Its bytes leave the total after both have
        // let go and the queued events have run.
        Textures().Erase(NFilepath(c.path));
        texture.reset();
        RunQueuedEvents();
        EXPECT_EQ(GetLoadedResourceBytes(), streams);
    }
}

}  // namespace
}  // namespace tdl
