#pragma once

#include <string>

#include "Platform/Gl/ReadPixels.h"

namespace tdl {

// Writes the pixels (top row first) as an RGBA PNG file, atomically: the file is complete
// or absent.
bool WriteScreenshot(const platform::gl::RgbaPixels& pixels, const std::string& path);

}  // namespace tdl
