/*
 * Answers a glyph draw's questions about the mask from the text state's mask component, looked up
 * once at construction.
 */
#include "81.Components/Buffers/TextMask.h"

#include "80.Obj/00/NState_Abstract.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Shader/MaskStage/MaskLink.h"

namespace tdl {

TextMask::TextMask(NState_Abstract& state) : _link(state.FindComponent<CMask>()) {}

bool TextMask::Held() const { return _link != nullptr; }

bool TextMask::Clips() const { return _link && _link->Clips(); }

// Without a mask it answers false and leaves the program untouched.
bool TextMask::Load(const NShader_GlyphImpl& program, const glm::vec2& size, const glm::mat4& origin) const {
    return _link && MaskLink::LoadGlyph(program, size, origin, *_link);
}

}  // namespace tdl
