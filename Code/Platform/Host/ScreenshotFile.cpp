/*
 * Turns pixels read top row first into an image and exports that as a PNG; false when either step
 * fails.
 */
#include "Platform/Host/ScreenshotFile.h"

#include "Platform/Media/Image.h"
#include "Platform/Media/PngExport.h"

namespace tdl {

bool WriteScreenshot(const platform::gl::RgbaPixels& pixels, const std::string& path) {
    // Images keep their bottom row first, as GL does.
    std::vector<std::uint8_t> bottomUp = pixels.bytes;
    // Four bytes a pixel: a row 480 wide takes 1920.
    platform::gl::FlipRows(bottomUp, static_cast<std::size_t>(pixels.width) * 4, pixels.height);
    const auto image =
        platform::Image::FromBytes(platform::PixelFormat::RGBA8, pixels.width, pixels.height, std::move(bottomUp));
    return image && platform::ExportPng(*image, path);
}

}  // namespace tdl
