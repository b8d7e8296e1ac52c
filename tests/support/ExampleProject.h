#pragma once

namespace tdl::test {

class TempProject;

// examples/ written into the project, with the two fonts the demo copies in from their
// packages (DejaVu Sans and IPAGothic; a missing one is written empty).
void WriteExampleProject(const TempProject& project);

}  // namespace tdl::test
