#pragma once

#include <glm/mat4x4.hpp>
#include <memory>
#include <optional>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/Text/Face/ReadTransition.h"
#include "81.Components/Buffers/CFaceBuffer.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CTransform;

// One laid-out character of a text box: its own state record (a transform, no history),
// the face buffer that draws it, and the fade it may get once its line has been read.
// Faces live in their text box's state, not in the object tree; the text box updates and
// draws them. Core thread only.
class NFace : public NObj, public NState_Abstract {
public:
    NFace();

    CFaceBuffer& GetFaceBuffer() { return _face_buffer; }
    const CFaceBuffer& GetFaceBuffer() const { return _face_buffer; }
    CTransform& GetTransform();

    // Whether the face holds what a new face holds and no more: its three components and no
    // child. Only such a face can be made new again in place.
    bool IsPlain() const;
    // Makes the face what the constructor would make now: no name, alive from the current
    // line, its components recorded anew, a default face buffer and no fade. A plain face only.
    void Renew();

    // Stores the fade unless one is stored already.
    void SetReadTransition(const ReadTransition& transition);
    // Starts the stored fade; nothing without one.
    void StartReadTransition();
    const std::optional<ReadTransition>& GetReadTransition() const { return _read_transition; }
    bool IsReadTransitionStarted() const { return _started_read_transition; }

    // The components' update, then the object's; outside play mode the fade is dropped,
    // in play mode a started one runs on by the frame's update time.
    void Update() override;
    // Faces are drawn by their text box, through the two passes.
    void Render() override {}
    // The outline and the fill pass of the character under the text box's view-projection,
    // with a letter alpha 0..255 (and the started fade), appended to the text box's pass.
    void AddOutlineQuad(std::vector<GlyphQuad>& quads, const glm::mat4& viewProjection, int letterAlpha);
    void AddFillQuad(std::vector<GlyphQuad>& quads, const glm::mat4& viewProjection, int letterAlpha);

    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    NState_Abstract& GetAbstractState(const NStateGetMethod& method = NStateGetMethod::GET) override;

    // The face an "obj" element describes; null after the failed check of the step that
    // failed ("obj_node", "obj", "obj->InitFromData(obj_node)", "pFont").
    static std::shared_ptr<NFace> CreateFromData(const pugi::xml_node& obj_node);

private:
    float PassAlpha(int letterAlpha) const;
    glm::mat4 PassMatrix(const glm::mat4& viewProjection);

    CFaceBuffer _face_buffer;
    std::optional<ReadTransition> _read_transition;
    bool _started_read_transition = false;
};

}  // namespace tdl
