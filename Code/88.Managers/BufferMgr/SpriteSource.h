#pragma once

#include <memory>
#include <optional>

#include "81.Components/SpriteAnimation/TextureInfo.h"

namespace tdl {

class NShader_SpriteAnimationImpl;
class Texture;

// What a sprite's draw asks of its object only once it draws: whether the object's state
// holds a mask (a sprite without one draws nothing, a failed check) and whether it clips,
// and for the default program the mask's stage, the picture the current one blends
// towards, the rule image and how far the frame has run. Loading the stage or the next
// picture may load a picture or report a failed check, so a sprite not drawn asks neither.
class SpriteSource {
public:
    virtual bool MaskHeld() const = 0;
    virtual bool MaskClips() const = 0;
    // False when the sprite is not to be drawn.
    virtual bool LoadMask(const NShader_SpriteAnimationImpl& program) = 0;
    virtual std::optional<TextureInfo> NextPicture() = 0;
    virtual std::shared_ptr<Texture> RuleImage() const = 0;
    virtual float TimePassedFraction() const = 0;

protected:
    ~SpriteSource() = default;
};

}  // namespace tdl
