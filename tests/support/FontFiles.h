#pragma once

#include <cstdint>
#include <string>

namespace tdl::test {

// The fonts the tests use, from the packages scripts/install-deps.sh installs:
// DejaVu Sans and Sans Mono (kerning, a full block U+2588 with zero bearing) and IPAGothic
// (Japanese, vertical metrics, no kerning).
enum class TestFont { dejaVuSans, dejaVuSansMono, ipaGothic };

// The font file's bytes; empty when it is not installed.
std::string ReadTestFont(TestFont font);
// Why a test that needs the font cannot run; empty when it can.
std::string MissingTestFont(TestFont font);

// The font with every character map re-labelled as Mac Roman and without glyph names, so
// it has no Unicode map.
std::string WithoutUnicodeMap(std::string fontBytes);

// The font with its units per em changed: every outline drawn that many times larger than
// the font's own units per em over `unitsPerEm`.
std::string WithUnitsPerEm(std::string fontBytes, std::uint16_t unitsPerEm);

}  // namespace tdl::test
