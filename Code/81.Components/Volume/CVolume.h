#pragma once

#include <memory>

#include "81.Components/Component.h"

namespace tdl {

// The volume of a media object, which its player applies and tweens animate.
class CVolume : public CComponent {
public:
    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CVolume>(*this); }
    void SaveToData(pugi::xml_node& components) const override;

    // A volume with the saved "val" (0 when missing); null, after a failed check, for an
    // element of another name.
    static std::unique_ptr<CVolume> CreateFromData(const pugi::xml_node& component_node);

    float val = 0.f;
};

}  // namespace tdl
