/*
 * Prints a blend mode as one line of plain GL numbers: BlendNone gives BlendMode(1, 0, 32774, 1,
 * 0, 32774).
 */
#include "88.Managers/RenderMgr/GLState/BlendMode.h"

#include <ostream>

namespace tdl {

void PrintTo(const BlendMode& mode, std::ostream* os) {
    *os << "BlendMode(" << mode.rgbSrcFactor << ", " << mode.rgbDstFactor << ", " << mode.rgbEquation << ", "
        << mode.alphaSrcFactor << ", " << mode.alphaDstFactor << ", " << mode.alphaEquation << ")";
}

}  // namespace tdl
