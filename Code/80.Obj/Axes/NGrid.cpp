/*
 * Fills a list with 400 grey segments, 200 in each direction, and passes it to the line set base
 * that draws them.
 */
#include "80.Obj/Axes/NGrid.h"

namespace tdl {

namespace {

constexpr float kHalfExtent = 10000.f;
constexpr float kSpacing = 100.f;
constexpr int kFirstLine = -100;
constexpr int kEndLine = 100;  // not drawn: the last line lies at 9900
constexpr float kGrey = 0.5f;

std::vector<NLineSet::Line> GridLines() {
    const CoreMath::Vector4 grey{kGrey, kGrey, kGrey, 1.f};
    std::vector<NLineSet::Line> lines;
    for (int i = kFirstLine; i < kEndLine; ++i) {
        // Multiplying the integer index, instead of adding up a float, keeps every position exact:
        // -100 gives -10000 and 99 gives 9900.
        const float at = kSpacing * static_cast<float>(i);
        lines.push_back({{-kHalfExtent, 0.f, at}, {kHalfExtent, 0.f, at}, grey});
    }
    for (int i = kFirstLine; i < kEndLine; ++i) {
        const float at = kSpacing * static_cast<float>(i);
        lines.push_back({{at, 0.f, -kHalfExtent}, {at, 0.f, kHalfExtent}, grey});
    }
    return lines;
}

}  // namespace

NGrid::NGrid() : NLineSet(GridLines()) {}

}  // namespace tdl
