/*
 * Checks the path of a picture from file bytes to an Image, between pixel formats, and back out to
 * a PNG file. The pictures are encoded on the spot from known samples, so each result can be
 * compared with the numbers that went in. Damaged and oversized files are made from sound ones by
 * cutting them or by forging the size in their header. An Image keeps its bottom row first while
 * the samples run from the top, and SampleAt bridges the two. For refusals the error channel is
 * compared as well, because some must be reported in one line and others must stay silent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Media/Image.h"
#include "Platform/Media/ImageConvert.h"
#include "Platform/Media/ImageImport.h"
#include "Platform/Media/PngExport.h"
#include "support/ImageFiles.h"
#include "support/LogCapture.h"
#include "support/TempProject.h"

namespace tdl::platform {
namespace {

// Samples of a 3×2 picture, top row first, with distinct values per channel and pixel.
std::vector<std::uint8_t> Samples8(int channels) {
    // The largest picture has 24 samples, so the last value is 20 + 23 * 9 = 227. All fit a byte
    // and no two are equal, which makes a swapped channel, pixel or row show up.
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 3 * 2 * channels; ++i) samples.push_back(static_cast<std::uint8_t>(20 + i * 9));
    return samples;
}

// The last of 24 samples is 1000 + 23 * 2001 = 47023, still within 16 bits. Low and high bytes
// both vary, so swapped bytes or a picture cut down to 8 bits would be noticed.
std::vector<std::uint16_t> Samples16(int channels) {
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 3 * 2 * channels; ++i) samples.push_back(static_cast<std::uint16_t>(1000 + i * 2001));
    return samples;
}

// Sample `channel` of the pixel (x, y from the top) as stored in the image.
unsigned SampleAt(const Image& image, int x, int yFromTop, int channel) {
    // The bottom row is row 0. In a picture two rows high, the top row is therefore row 1.
    const std::uint8_t* row = image.Row(image.Height() - 1 - yFromTop);
    const int size = ChannelBytes(image.Format());
    // The offset is counted in bytes: with two channels of 16 bits, channel 1 of pixel 2 lies at 2
    // * 4 + 1 * 2 = 10.
    const std::uint8_t* at = row + x * image.PixelSize() + channel * size;
    if (size == 1) return *at;
    // Copied and not read through a cast pointer, which would need an aligned address and break
    // the aliasing rules.
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct ImportCase {
    const char* name;
    // A function, so that each file is encoded when its case runs and a failure there falls under
    // the case's name.
    std::function<std::string()> file;
    PixelFormat format;
    // Expected samples top row first; empty when the codec is lossy.
    std::function<std::vector<unsigned>()> samples;
};

// Wraps a sample maker for the table. Samples of 8 and 16 bits are both widened to unsigned, so
// one comparison serves both depths, and nothing is computed until the case asks for it.
template <class T>
std::function<std::vector<unsigned>()> Exactly(std::vector<T> (*make)(int), int channels) {
    return [=] {
        const auto s = make(channels);
        return std::vector<unsigned>(s.begin(), s.end());
    };
}

TEST(PlatformMediaImport, KeepsChannelsDepthAndPutsTheBottomRowFirst) {
    const ImportCase cases[] = {
        {"PngGrey", [] { return test::Png8(3, 2, 1, Samples8(1)); }, PixelFormat::R8, Exactly(Samples8, 1)},
        {"PngGreyAlpha", [] { return test::Png8(3, 2, 2, Samples8(2)); }, PixelFormat::RG8, Exactly(Samples8, 2)},
        {"PngRgb", [] { return test::Png8(3, 2, 3, Samples8(3)); }, PixelFormat::RGB8, Exactly(Samples8, 3)},
        {"PngRgba", [] { return test::Png8(3, 2, 4, Samples8(4)); }, PixelFormat::RGBA8, Exactly(Samples8, 4)},
        {"Png16Grey", [] { return test::Png16(3, 2, 1, Samples16(1)); }, PixelFormat::R16, Exactly(Samples16, 1)},
        {"Png16GreyAlpha", [] { return test::Png16(3, 2, 2, Samples16(2)); }, PixelFormat::RG16, Exactly(Samples16, 2)},
        {"Png16Rgba", [] { return test::Png16(3, 2, 4, Samples16(4)); }, PixelFormat::RGBA16, Exactly(Samples16, 4)},
        {"BmpRgb", [] { return test::Bmp8(3, 2, 3, Samples8(3)); }, PixelFormat::RGB8, Exactly(Samples8, 3)},
        {"BmpRgba", [] { return test::Bmp8(3, 2, 4, Samples8(4)); }, PixelFormat::RGBA8, Exactly(Samples8, 4)},
        {"JpegRgb", [] { return test::Jpeg8(3, 2, 3, Samples8(3)); }, PixelFormat::RGB8, {}},
        {"WebPRgb", [] { return test::WebP8(3, 2, 3, Samples8(3)); }, PixelFormat::RGB8, Exactly(Samples8, 3)},
        {"WebPRgba", [] { return test::WebP8(3, 2, 4, Samples8(4)); }, PixelFormat::RGBA8, Exactly(Samples8, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = ImportImage(c.file());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Format(), c.format);
        EXPECT_EQ(image->Width(), 3);
        EXPECT_EQ(image->Height(), 2);
        // The decoder's own rows, packed: the pixels are never copied into padded ones.
        EXPECT_EQ(image->RowAlignment(), 1);
        // Three RGB8 pixels take 9 bytes a row and 18 for the picture. Rows padded to four bytes
        // would take 12 and 24.
        EXPECT_EQ(image->RowStride(), static_cast<std::size_t>(3 * image->PixelSize()));
        EXPECT_EQ(image->Bytes().size(), image->RowStride() * 2);
        // The JPEG case has an empty function here: its format, size and row layout are checked,
        // but its samples are not.
        if (!c.samples) continue;
        const auto expected = c.samples();
        const int channels = ChannelCount(c.format);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                for (int ch = 0; ch < channels; ++ch) {
                    // The expected samples lie row by row from the top. Channel 3 of pixel (2, 1)
                    // in RGBA is at (1 * 3 + 2) * 4 + 3 = 23, the last of the 24.
                    EXPECT_EQ(SampleAt(*image, x, y, ch),
                              expected[static_cast<std::size_t>((y * 3 + x) * channels + ch)])
                        << "pixel " << x << "," << y << " channel " << ch;
                }
            }
        }
    }
}

// Asked for colour, the decoder spreads grey to red, green and blue and keeps the alpha and
// the depth; colour pictures arrive as they are. The limits hold the colour form.
TEST(PlatformMediaImport, GreyAsColourSpreadsTheGreyAndKeepsAlphaAndDepth) {
    const struct {
        const char* name;
        std::string file;
        PixelFormat format;
        // One pixel is enough to show the spreading. GreyAlpha starts with the samples 20 and 29,
        // so the grey fills three channels and 29 stays the alpha. The JPEG lists none, as its
        // values are not exact, and is checked for its format only.
        std::vector<unsigned> firstPixel;
    } cases[] = {
        {"Grey", test::Png8(3, 2, 1, Samples8(1)), PixelFormat::RGB8, {20, 20, 20}},
        {"GreyAlpha", test::Png8(3, 2, 2, Samples8(2)), PixelFormat::RGBA8, {20, 20, 20, 29}},
        {"Grey16", test::Png16(3, 2, 1, Samples16(1)), PixelFormat::RGB16, {1000, 1000, 1000}},
        {"GreyAlpha16", test::Png16(3, 2, 2, Samples16(2)), PixelFormat::RGBA16, {1000, 1000, 1000, 3001}},
        {"Rgb", test::Png8(3, 2, 3, Samples8(3)), PixelFormat::RGB8, {20, 29, 38}},
        {"GreyJpeg", test::Jpeg8(3, 2, 1, std::vector<std::uint8_t>(6, 90)), PixelFormat::RGB8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = ImportImageWithin(c.file, {}, GreyChannels::asColour).image;
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Format(), c.format);
        for (std::size_t ch = 0; ch < c.firstPixel.size(); ++ch) {
            EXPECT_EQ(SampleAt(*image, 0, 0, static_cast<int>(ch)), c.firstPixel[ch]) << "channel " << ch;
        }
    }
    // 16384 x 16384 grey fits the bytes an image may hold; as colour, three times as many do not.
    const std::string claim = test::ClaimingSize(test::Png8(3, 2, 1, Samples8(1)), 16384, 16384);
    test::LogCapture log;
    // The caller sets no limits, so it is the image's own bound that refuses. Unlike a caller's
    // limit, that bound is reported on the error channel.
    EXPECT_FALSE(ImportImageWithin(claim, {}, GreyChannels::asColour).image);
    EXPECT_EQ(log.ErrorChannel(), "image import failed: image size 16384x16384 is out of range\n");
}

TEST(PlatformMediaImport, AnimatedWebPGivesItsFirstFrame) {
    // Each frame has a single colour, the first mostly red and the second mostly blue. Reading 200
    // in red and 10 in blue can only mean the first frame, as the second has them the other way
    // round.
    std::vector<std::uint8_t> first, second;
    for (int i = 0; i < 4 * 4; ++i) {
        first.insert(first.end(), {200, 10, 10, 255});
        second.insert(second.end(), {10, 10, 200, 255});
    }
    const auto image = ImportImage(test::AnimatedWebP(4, 4, first, second));
    ASSERT_TRUE(image);
    // The size is asserted because the loops below read pixels by it.
    ASSERT_EQ(image->Width(), 4);
    ASSERT_EQ(image->Height(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(SampleAt(*image, x, y, 0), 200u);
            EXPECT_EQ(SampleAt(*image, x, y, 2), 10u);
        }
    }
}

TEST(PlatformMediaImport, RefusesBadDataWithOneErrorLine) {
    const std::string png = test::Png8(3, 2, 4, Samples8(4));
    // Cut to its first 12 bytes, this file keeps only the RIFF header, which tells the format but
    // not the size of the picture.
    const std::string webp = test::WebP8(3, 2, 4, Samples8(4));
    const struct {
        const char* name;
        std::string data;
        // The start of the expected output. Entries that end in a line break fix the whole line,
        // while the others leave open the details that follow.
        const char* error;
    } cases[] = {
        {"Empty", "", "image import failed: no data\n"},
        {"NotAnImage", "hello, this is text", "image import failed: unknown or damaged image header"},
        {"PngCutInHeader", png.substr(0, 20), "image import failed: unknown or damaged image header"},
        {"PngCutInPixels", png.substr(0, png.size() - 20), "image import failed: "},
        {"ZeroSize", test::ClaimingSize(png, 0, 0), "image import failed: unknown or damaged image header"},
        {"PngHugeSize", test::ClaimingSize(png, 60000, 60000), "image import failed: unknown or damaged image header"},
        {"WebPHugeSize", test::ClaimingSize(webp, 16384, 16384),
         "image import failed: image size 16384x16384 is out of range\n"},
        {"WebPCut", webp.substr(0, webp.size() / 2), "image import failed: "},
        {"WebPHeaderOnly", webp.substr(0, 12), "image import failed: damaged WebP header\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        EXPECT_FALSE(ImportImage(c.data));
        const std::string errors = log.ErrorChannel();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the output begins with the expected text.
        EXPECT_EQ(errors.rfind(c.error, 0), 0u) << errors;
        // A single line break means a single report: a failure must not be told once by the
        // decoder and again by its caller.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// Pictures beyond the limits are refused from their header: the result names the size and
// nothing is reported. The forged files hold a few bytes of pixels, so a decoder that ran on
// them would fail and say so on the error channel; its silence shows it never ran.
TEST(PlatformMediaImport, PicturesBeyondTheLimitsAreRefusedBeforeDecoding) {
    // The first number bounds each side, the second the count of pixels, here 67108864. A picture
    // of 3 x 7733250 has few enough pixels but is too tall; 11280 x 13187 fits both sides but has
    // 148749360 pixels.
    constexpr ImageLimits kGlAndDefault{16384, std::uint64_t{8192} * 8192};
    // Small enough to test the edges with real pictures: 5 x 1 breaks only the side, 3 x 3 = 9
    // only the count, and 4 x 2 = 8 meets both limits exactly and must load.
    constexpr ImageLimits kSmall{4, 8};
    const auto rgba = [](int width, int height) {
        // These files are whole and could be decoded, so only the limits can refuse them.
        return test::Png8(width, height, 4, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 7));
    };
    const struct {
        const char* name;
        std::string file;
        ImageLimits limits;
        ImageSize size;
        bool loads;
    } cases[] = {
        {"Png16Huge",
         test::ClaimingSize(test::Png16(1, 1, 4, {1, 2, 3, 4}), 3, 7733250),
         kGlAndDefault,
         {3, 7733250},
         false},
        {"WebPHuge",
         test::ClaimingSize(test::WebP8(3, 2, 4, Samples8(4)), 11280, 13187),
         kGlAndDefault,
         {11280, 13187},
         false},
        {"JpegHuge",
         test::ClaimingSize(test::Jpeg8(3, 2, 3, Samples8(3)), 20000, 20000),
         kGlAndDefault,
         {20000, 20000},
         false},
        {"BmpHuge",
         test::ClaimingSize(test::Bmp8(3, 2, 3, Samples8(3)), 20000, 20000),
         kGlAndDefault,
         {20000, 20000},
         false},
        {"OnePixelWiderThanTheSide", rgba(5, 1), kSmall, {5, 1}, false},
        {"OnePixelTallerThanTheSide", rgba(1, 5), kSmall, {1, 5}, false},
        {"OnePixelOverTheBudget", rgba(3, 3), kSmall, {3, 3}, false},
        {"AtBothLimits", rgba(4, 2), kSmall, {4, 2}, true},
        {"WithoutLimits", rgba(5, 5), {}, {5, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        const ImportedImage imported = ImportImageWithin(c.file, c.limits);
        EXPECT_EQ(log.ErrorChannel(), "");
        // Exactly one of the two is set, the image or the refused size. Both are asserted because
        // the line after them reads whichever one the case expects.
        ASSERT_EQ(imported.image.has_value(), c.loads);
        ASSERT_EQ(imported.refused.has_value(), !c.loads);
        const ImageSize size =
            c.loads ? ImageSize{imported.image->Width(), imported.image->Height()} : *imported.refused;
        EXPECT_EQ(size.width, c.size.width);
        EXPECT_EQ(size.height, c.size.height);
    }
}

TEST(PlatformMediaImage, RefusesSizesAndBytesThatDoNotMatch) {
    const struct {
        const char* name;
        int width, height, alignment;
        std::size_t bytes;
        // Whether FromBytes accepts the size together with the bytes, while sizeValid is for
        // Zeroed, which is given no bytes. They part only at PaddingMissing: three RGB8 pixels
        // take 9 bytes, padded to 12 by an alignment of 4, so two rows need 24 and not 18.
        bool bytesFit;
        bool sizeValid;
    } cases[] = {
        {"PaddedRows", 3, 2, 4, 12 * 2, true, true},
        {"PackedRows", 3, 2, 1, 9 * 2, true, true},
        {"PaddingMissing", 3, 2, 4, 9 * 2, false, true},
        {"ZeroWidth", 0, 2, 4, 0, false, false},
        {"NegativeHeight", 3, -2, 4, 0, false, false},
        {"OddAlignment", 3, 2, 3, 9 * 2, false, false},
        {"BeyondTheBound", 1 << 16, 1 << 15, 1, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            Image::FromBytes(PixelFormat::RGB8, c.width, c.height, std::vector<std::uint8_t>(c.bytes), c.alignment)
                .has_value(),
            c.bytesFit);
        EXPECT_EQ(Image::Zeroed(PixelFormat::RGB8, c.width, c.height, c.alignment).has_value(), c.sizeValid);
    }
}

// One pixel in `format`, converted to `target`.
std::vector<std::uint8_t> ConvertOnePixel(PixelFormat format, std::vector<std::uint8_t> bytes, PixelFormat target) {
    // FromBytes wants whole padded rows, so the pixel is filled up with zeros to a multiple of
    // four bytes: 1 byte becomes 4, and the 6 bytes of an RGB16 pixel become 8.
    bytes.resize(Image::kDefaultRowAlignment * ((bytes.size() + 3) / 4));
    const auto image = Image::FromBytes(format, 1, 1, bytes);
    const auto converted = ConvertImage(*image, target);
    // Only the bytes of the pixel go back, without the padding of its row, so the table can list
    // bare pixels.
    return {converted->Bytes().begin(), converted->Bytes().begin() + converted->PixelSize()};
}

// Lays 16-bit samples out as bytes in the machine's own order, the same way SampleAt reads them
// from an image.
std::vector<std::uint8_t> Wide(std::initializer_list<std::uint16_t> samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), std::data(samples), bytes.size());
    return bytes;
}

TEST(PlatformMediaConvert, MapsChannelsAndDepths) {
    // Between the depths the factor is 257, which takes 255 to 65535. So 0x12 widens to 0x1212,
    // 0x8080 comes back as exactly 128, and 0x017F, which is 383 or about 1.49 steps, becomes 1.
    // Turning colour to grey takes the red sample and no average.
    const struct {
        const char* name;
        PixelFormat from;
        std::vector<std::uint8_t> pixel;
        PixelFormat to;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"GreySpreadsToColour", PixelFormat::R8, {90}, PixelFormat::RGBA8, {90, 90, 90, 255}},
        {"GreyAlphaKeepsAlpha", PixelFormat::RG8, {90, 7}, PixelFormat::RGBA8, {90, 90, 90, 7}},
        {"ColourGainsOpaqueAlpha", PixelFormat::RGB8, {1, 2, 3}, PixelFormat::RGBA8, {1, 2, 3, 255}},
        {"AlphaDropped", PixelFormat::RGBA8, {1, 2, 3, 4}, PixelFormat::RGB8, {1, 2, 3}},
        {"ColourToGreyKeepsRed", PixelFormat::RGB8, {1, 2, 3}, PixelFormat::R8, {1}},
        {"SixteenBitsRoundToEight",
         PixelFormat::RGB16,
         Wide({0xFFFF, 0x8080, 0x017F}),
         PixelFormat::RGB8,
         {255, 128, 1}},
        {"EightBitsWidenExactly", PixelFormat::R8, {0x12}, PixelFormat::R16, Wide({0x1212})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertOnePixel(c.from, c.pixel, c.to), c.expected);
    }
}

// Gives each test a temporary project of its own to write to. GoogleTest builds the fixture anew
// for each test, so no file of one test is there when the next lists the folder.
class PlatformMediaExport : public testing::Test {
protected:
    test::TempProject project;
};

TEST_F(PlatformMediaExport, PngRoundTripKeepsEveryPixel) {
    // The four formats with 8 bits a channel; the next test shows a format of 16 bits being
    // refused.
    for (const PixelFormat format : {PixelFormat::R8, PixelFormat::RG8, PixelFormat::RGB8, PixelFormat::RGBA8}) {
        SCOPED_TRACE(PixelFormatName(format));
        const auto source = ImportImage(test::Png8(3, 2, ChannelCount(format), Samples8(ChannelCount(format))));
        ASSERT_TRUE(source);
        // Every format writes to the same name, so each export must replace the file before it.
        // The format check after reading would catch one left over.
        const std::string path = project.Path("shot.png", test::TempProject::Where::write);
        ASSERT_TRUE(ExportPng(*source, path));
        const auto again = ImportImage(project.Read("shot.png", test::TempProject::Where::write));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Format(), format);
        // Both images come from the importer and so share one row layout, which lets their bytes
        // be compared directly.
        EXPECT_EQ(test::BytesOf(*again), test::BytesOf(*source));
    }
}

TEST_F(PlatformMediaExport, FailureLeavesNoFile) {
    const auto wide = ImportImage(test::Png16(3, 2, 4, Samples16(4)));
    const auto narrow = ImportImage(test::Png8(3, 2, 4, Samples8(4)));
    ASSERT_TRUE(wide && narrow);
    const struct {
        const char* name;
        // A reference, so wide and narrow have to outlive the table.
        const Image& image;
        std::string path;
        std::string error;
    } cases[] = {
        {"SixteenBits", *wide, project.Path("wide.png", test::TempProject::Where::write),
         "PNG export failed: pixel format RGBA16 cannot be written\n"},
        {"MissingFolder", *narrow, project.Path("none/shot.png", test::TempProject::Where::write),
         "PNG export failed: cannot write '" + project.Path("none/shot.png", test::TempProject::Where::write) + "'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        EXPECT_FALSE(ExportPng(c.image, c.path));
        EXPECT_EQ(log.ErrorChannel(), c.error);
        // The write folder is listed as a whole and not just asked for the one path, so a partial
        // file left under another name would show too.
        EXPECT_EQ(project.List(test::TempProject::Where::write), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tdl::platform
