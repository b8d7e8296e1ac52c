#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "81.Components/Component.h"
#include "81.Components/Renderable/CameraRelationship.h"
#include "88.Managers/RenderMgr/GLState/BlendMode.h"
#include "89.Misc/HelperTokens.h"

namespace tdl {

// Makes an object drawable: the render collection draws only objects whose current state
// holds one that answers IsRenderable, and does not descend below the others. It carries
// what the drawing code reads: the camera relationship, the same-z resolution and the
// blend mode the object's buffer hands to the render manager.
class CRenderable : public CComponent {
public:
    // What ParseCameraRelationship made of a command argument.
    struct CameraArgument {
        std::optional<CameraRelationship> value;
        bool matched = false;  // whether the token was one of the option words
    };

    CRenderable() = default;

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CRenderable>(*this); }
    void SaveToData(pugi::xml_node& components) const override;

    // Always true except while a save screenshot is taken: then only named objects that
    // pass the render filter are drawn; any other leaves the line "NOT SAVING IN SS: <name>".
    bool IsRenderable() const;

    // The camera option word at token `index` ("on_camera", "lock_y", "lock_xy", "2DView",
    // "3DView", in any language of the command file). While the parser parsing now has its
    // automatic on-camera flag on, the value is on_camera whatever the token says.
    static CameraArgument ParseCameraRelationship(NHelper::TokenView tokens, int index);

    // A component with every field from its attribute, a missing one reading 0 (so the
    // blend record may be all zero); null, after a failed check, for an element of another
    // name.
    static std::unique_ptr<CRenderable> CreateFromData(const pugi::xml_node& component_node);

    CameraRelationship _camera_relationship = CameraRelationship::camera_mode;
    // Set by the walk-area commands for the objects they place; saved, read by no drawing.
    std::int32_t _same_z_resolution = 0;
    BlendMode blendMode = BlendAlpha;
};

}  // namespace tdl
