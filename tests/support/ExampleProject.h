#pragma once

namespace tdl::test {

class TempProject;

// The games under examples/: "The Lantern Keeper" fills the folder itself, and the authors'
// guide's "Two Doors" lies in its minimal/ folder.
enum class Example { lanternKeeper, minimal };

// The example written into the project, with the two fonts the demo copies in from their
// packages (DejaVu Sans and IPAGothic; a missing one is written empty).
void WriteExampleProject(const TempProject& project, Example example = Example::lanternKeeper);

}  // namespace tdl::test
