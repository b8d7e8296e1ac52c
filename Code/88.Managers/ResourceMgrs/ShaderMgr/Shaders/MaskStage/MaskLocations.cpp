/*
 * Finds a mask stage's uniforms by name once, then writes a draw's values to them. The object
 * keeps only locations, so each call must be given the program it was constructed from.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/MaskStage/MaskLocations.h"

namespace tdl {

// In GL, a uniform that the program lacks has location -1, and setting that location does nothing.
MaskLocations::MaskLocations(const platform::gl::Program& program)
    : _mode(program.UniformLocation("texture_use_alpha_mask")),
      _maskSize(program.UniformLocation("mask_size")),
      _maskAlpha(program.UniformLocation("mask_alpha")),
      _targetSize(program.UniformLocation("target_size")),
      _targetWvp(program.UniformLocation("target_wvp_matrix")),
      _inverseMaskWvp(program.UniformLocation("inverse_mask_wvp_matrix")) {}

void MaskLocations::SetMode(const platform::gl::Program& program, Mode mode) const {
    program.SetUniform(_mode, static_cast<int>(mode));
}

// Leaves the mode alone; that is SetMode's part.
void MaskLocations::Load(const platform::gl::Program& program, const MaskValues& values) const {
    program.SetUniform(_maskSize, values.maskSize);
    program.SetUniform(_maskAlpha, values.maskAlpha);
    program.SetUniform(_targetSize, values.targetSize);
    program.SetUniform(_targetWvp, values.targetWvp);
    program.SetUniform(_inverseMaskWvp, values.inverseMaskWvp);
}

}  // namespace tdl
