#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "89.Misc/SaveSignature.h"

namespace tdl::test {
class TempProject;
}

namespace tdl::fuzz {

// The game project the engine's fuzz targets start the engine on: one per process, made on
// first use with the example game's pictures, sounds, fonts and scripts (so that a fuzzed
// script or save that names them reaches their loaders), and removed when the process ends.
const test::TempProject& FuzzProject();

// Writes `plain` into the write directory the way the engine stores its save files: signed
// with the process's key as a file of `kind` (so that the engine's reader goes on to parse it),
// then the ".mcdat" file `storedName` holding the scrambled bytes.
void WriteStoredFile(std::string_view storedName, std::string plain, SaveFileKind kind);

// Writes `bytes` as the project file `relative`, starts the engine on the project as the
// player starts it and, when it starts, plays `frames` frames.
void StartWithFile(std::string_view relative, std::string bytes, int frames);

// The fuzzer's bytes as a string.
std::string Bytes(const unsigned char* data, std::size_t size);

}  // namespace tdl::fuzz
