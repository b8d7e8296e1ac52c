#pragma once

#include "88.Managers/BufferMgr/GlyphMask.h"

namespace tdl {

class CMask;
class NState_Abstract;

// The mask link of a text's state, as its glyph draws see it. Lives for one draw.
class TextMask final : public GlyphMask {
public:
    explicit TextMask(NState_Abstract& state);

    bool Held() const override;
    bool Clips() const override;
    bool Load(const NShader_GlyphImpl& program, const glm::vec2& size, const glm::mat4& origin) const override;

private:
    CMask* _link;
};

}  // namespace tdl
