#pragma once

#include <memory>

#include "81.Components/Component.h"

namespace tdl {

// Keeps its object standing on the walk-area model: every frame the pathfinder puts the
// object onto the model's surface (nothing while the walk area is not a model).
class CTerrain : public CComponent {
public:
    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CTerrain>(*this); }
    void SaveToData(pugi::xml_node& components) const override;
    void Update_Last() override;

    // A terrain with the saved offset (0 when missing, as in saves that did not keep it);
    // null, after a failed check, for an element of another name.
    static std::unique_ptr<CTerrain> CreateFromData(const pugi::xml_node& component_node);

    // Subtracted from the object's world centre height before it is placed on the model.
    float height_offset = 0.f;
};

}  // namespace tdl
