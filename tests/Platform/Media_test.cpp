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
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 3 * 2 * channels; ++i) samples.push_back(static_cast<std::uint8_t>(20 + i * 9));
    return samples;
}

std::vector<std::uint16_t> Samples16(int channels) {
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 3 * 2 * channels; ++i) samples.push_back(static_cast<std::uint16_t>(1000 + i * 2001));
    return samples;
}

// Sample `channel` of the pixel (x, y from the top) as stored in the image.
unsigned SampleAt(const Image& image, int x, int yFromTop, int channel) {
    const std::uint8_t* row = image.Row(image.Height() - 1 - yFromTop);
    const int size = ChannelBytes(image.Format());
    const std::uint8_t* at = row + x * image.PixelSize() + channel * size;
    if (size == 1) return *at;
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct ImportCase {
    const char* name;
    std::function<std::string()> file;
    PixelFormat format;
    // Expected samples top row first; empty when the codec is lossy.
    std::function<std::vector<unsigned>()> samples;
};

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
        EXPECT_EQ(image->RowAlignment(), Image::kDefaultRowAlignment);
        EXPECT_EQ(image->RowStride() % 4, 0u);
        EXPECT_EQ(image->Bytes().size(), image->RowStride() * 2);
        if (!c.samples) continue;
        const auto expected = c.samples();
        const int channels = ChannelCount(c.format);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                for (int ch = 0; ch < channels; ++ch) {
                    EXPECT_EQ(SampleAt(*image, x, y, ch),
                              expected[static_cast<std::size_t>((y * 3 + x) * channels + ch)])
                        << "pixel " << x << "," << y << " channel " << ch;
                }
            }
        }
    }
}

TEST(PlatformMediaImport, AnimatedWebPGivesItsFirstFrame) {
    std::vector<std::uint8_t> first, second;
    for (int i = 0; i < 4 * 4; ++i) {
        first.insert(first.end(), {200, 10, 10, 255});
        second.insert(second.end(), {10, 10, 200, 255});
    }
    const auto image = ImportImage(test::AnimatedWebP(4, 4, first, second));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 4);
    ASSERT_EQ(image->Height(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(SampleAt(*image, x, y, 0), 200u);
            EXPECT_EQ(SampleAt(*image, x, y, 2), 10u);
        }
    }
}

std::string WithPngSize(std::uint32_t width, std::uint32_t height) {
    std::string file = test::Png8(3, 2, 4, Samples8(4));
    for (int i = 0; i < 4; ++i) {
        file[static_cast<std::size_t>(16 + i)] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
        file[static_cast<std::size_t>(20 + i)] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
    }
    return file;
}

// A lossless WebP whose header claims 16384 × 16384 pixels.
std::string HugeWebP() {
    std::string file = test::WebP8(3, 2, 4, Samples8(4));
    constexpr std::size_t kSizeBits = 21;  // after "RIFF", size, "WEBPVP8L", size and signature
    std::uint32_t bits;
    std::memcpy(&bits, file.data() + kSizeBits, sizeof bits);
    bits = (bits & ~0x0FFFFFFFu) | 16383u | (16383u << 14);
    std::memcpy(file.data() + kSizeBits, &bits, sizeof bits);
    return file;
}

TEST(PlatformMediaImport, RefusesBadDataWithOneErrorLine) {
    const std::string png = test::Png8(3, 2, 4, Samples8(4));
    const std::string webp = test::WebP8(3, 2, 4, Samples8(4));
    const struct {
        const char* name;
        std::string data;
        const char* error;
    } cases[] = {
        {"Empty", "", "image import failed: no data\n"},
        {"NotAnImage", "hello, this is text", "image import failed: unknown or damaged image header"},
        {"PngCutInHeader", png.substr(0, 20), "image import failed: unknown or damaged image header"},
        {"PngCutInPixels", png.substr(0, png.size() - 20), "image import failed: "},
        {"ZeroSize", WithPngSize(0, 0), "image import failed: unknown or damaged image header"},
        {"PngHugeSize", WithPngSize(60000, 60000), "image import failed: unknown or damaged image header"},
        {"WebPHugeSize", HugeWebP(), "image import failed: image size 16384x16384 is out of range\n"},
        {"WebPCut", webp.substr(0, webp.size() / 2), "image import failed: "},
        {"WebPHeaderOnly", webp.substr(0, 12), "image import failed: damaged WebP header\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        EXPECT_FALSE(ImportImage(c.data));
        const std::string errors = log.ErrorChannel();
        EXPECT_EQ(errors.rfind(c.error, 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

TEST(PlatformMediaImage, RefusesSizesAndBytesThatDoNotMatch) {
    const struct {
        const char* name;
        int width, height, alignment;
        std::size_t bytes;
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
    bytes.resize(Image::kDefaultRowAlignment * ((bytes.size() + 3) / 4));
    const auto image = Image::FromBytes(format, 1, 1, bytes);
    const auto converted = ConvertImage(*image, target);
    return {converted->Bytes().begin(), converted->Bytes().begin() + converted->PixelSize()};
}

std::vector<std::uint8_t> Wide(std::initializer_list<std::uint16_t> samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), std::data(samples), bytes.size());
    return bytes;
}

TEST(PlatformMediaConvert, MapsChannelsAndDepths) {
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

class PlatformMediaExport : public testing::Test {
protected:
    test::TempProject project;
};

TEST_F(PlatformMediaExport, PngRoundTripKeepsEveryPixel) {
    for (const PixelFormat format : {PixelFormat::R8, PixelFormat::RG8, PixelFormat::RGB8, PixelFormat::RGBA8}) {
        SCOPED_TRACE(PixelFormatName(format));
        const auto source = ImportImage(test::Png8(3, 2, ChannelCount(format), Samples8(ChannelCount(format))));
        ASSERT_TRUE(source);
        const std::string path = project.Path("shot.png", test::TempProject::Where::write);
        ASSERT_TRUE(ExportPng(*source, path));
        const auto again = ImportImage(project.Read("shot.png", test::TempProject::Where::write));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Format(), format);
        EXPECT_EQ(again->Bytes(), source->Bytes());
    }
}

TEST_F(PlatformMediaExport, FailureLeavesNoFile) {
    const auto wide = ImportImage(test::Png16(3, 2, 4, Samples16(4)));
    const auto narrow = ImportImage(test::Png8(3, 2, 4, Samples8(4)));
    ASSERT_TRUE(wide && narrow);
    const struct {
        const char* name;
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
        EXPECT_EQ(project.List(test::TempProject::Where::write), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tdl::platform
