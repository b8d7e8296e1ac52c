#pragma once

#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <optional>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/MaskStage/MaskLocations.h"

namespace tdl {

class CMask;
class NObj;
class NShader_GlyphImpl;
class NShader_NineCGImpl;
class NShader_SpriteAnimationImpl;

// The mask stage of one draw, from the drawn object's mask link: the mask object is found
// by name while the link holds none, a link whose mask object no longer lives is dropped for
// good, and the mask's image, size, matrix and alpha are loaded into the program.
class MaskLink {
public:
    // What the stage needs of the drawn object: its texture-space size and its
    // world-view-projection matrix; none when it shows nothing.
    struct Target {
        glm::vec2 size;
        glm::mat4 wvp;
    };
    using TargetSource = std::function<std::optional<Target>()>;

    // False when the object is not to be drawn: the mask's name finds no mask object (the
    // failed check "result.is_valid_search && result.foundEntity"), or, with
    // `hideUnderEmptyMultiply`, a multiply mask shown at no size or showing no picture.
    // The drawn object's target: its current picture's render size and its matrix.
    static TargetSource PictureTarget(NObj& drawn);

    static bool Load(const platform::gl::Program& program, const MaskLocations& locations, int maskUnit, CMask& link,
                     const TargetSource& target, bool hideUnderEmptyMultiply);

    // Load into the programs with a mask stage, each with its own unit and rules: a
    // picture's program hides the picture under an empty multiply mask; a nine-slice picture
    // whose mask cannot be found is drawn unmasked rather than clipped by whatever mask the
    // program drew last; a glyph's texel has its place at its texture coordinates times
    // `targetSize` through `targetWvp`, the glyph's own matrix, which must not hold that size
    // a second time (so not its quad's).
    static bool LoadSprite(const NShader_SpriteAnimationImpl& program, NObj& drawn, CMask& link);
    static void LoadNineSlice(const NShader_NineCGImpl& program, NObj& drawn, CMask& link);
    static bool LoadGlyph(const NShader_GlyphImpl& program, const glm::vec2& targetSize, const glm::mat4& targetWvp,
                          CMask& link);
};

}  // namespace tdl
