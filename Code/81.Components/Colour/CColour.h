#pragma once

#include <memory>

#include "81.Components/Component.h"
#include "90.Utility/Math/ColourRGBA.h"

namespace tdl {

// An object's own colour and opacity. Opacity is inherited down the tree (a group fades
// with its members); the colour channels never are.
class CColour : public CComponent {
public:
    CColour() = default;
    explicit CColour(const CoreMath::Colour& colour) : _val(colour) {}

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CColour>(*this); }
    void SaveToData(pugi::xml_node& components) const override;

    CoreMath::Colour GetColour() const { return _val; }
    void SetColour(const CoreMath::Colour& colour) { _val = colour; }
    // The own colour with its alpha scaled by alpha / 255 of every ancestor up to the first
    // one without a colour (or without a parent).
    CoreMath::Colour GetColourWorld() const;

    // A colour read from the "_val" child (missing channels read 0; white without "_val");
    // null, after a failed check, for an element of another name.
    static std::unique_ptr<CColour> CreateFromData(const pugi::xml_node& component_node);

private:
    CoreMath::Colour _val;
};

}  // namespace tdl
