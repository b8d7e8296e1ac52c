/*
 * Builds six coloured segments, two for each axis, and hands them to the line set base, which does
 * the drawing.
 */
#include "80.Obj/Axes/NAxes.h"

namespace tdl {

namespace {

constexpr float kLength = 10000.f;
constexpr float kPale = 0.8f;

// Each axis is split at the origin because a segment carries a single colour.
std::vector<NLineSet::Line> AxisLines() {
    const CoreMath::Vector3<float> origin;
    return {
        {{-kLength, 0.f, 0.f}, origin, {1.f, 0.f, 0.f, 1.f}}, {origin, {kLength, 0.f, 0.f}, {1.f, kPale, kPale, 1.f}},
        {{0.f, -kLength, 0.f}, origin, {0.f, 1.f, 0.f, 1.f}}, {origin, {0.f, kLength, 0.f}, {kPale, 1.f, kPale, 1.f}},
        {{0.f, 0.f, -kLength}, origin, {0.f, 0.f, 1.f, 1.f}}, {origin, {0.f, 0.f, kLength}, {kPale, kPale, 1.f, 1.f}},
    };
}

}  // namespace

NAxes::NAxes() : NLineSet(AxisLines()) {}

}  // namespace tdl
