#pragma once

#include <optional>
#include <string_view>

#include "Platform/Media/CpuModel.h"

namespace tdl::platform {

// Reads a glTF binary file held in memory. Nothing named inside it is read from disk: a
// buffer outside the file fails the import, an image outside it leaves its texture absent.
// Embedded images decode through the image import. A file that is not GLB, is cut short or
// whose JSON is broken gives nothing, with the reasons on the error channel (the parser's
// warnings on the warning channel); items that cannot be read are absent in the model with
// their reason. Never throws.
std::optional<CpuModel> ImportModel(std::string_view glb);

}  // namespace tdl::platform
