#pragma once

#include <cstdint>
#include <memory>

#include "81.Components/Component.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NObj;

// Which mask object clips the drawing of the owner. Only the link is kept here; the
// programs that draw the owner look the mask up again by name after a load and drop the
// link once the mask object has died.
class CMask : public CComponent {
public:
    // How the owner shows through the mask's image.
    enum ApplyType : std::int32_t {
        kShowWhereOpaque = 0,
        kShowWhereTransparent = 1,
    };

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CMask>(*this); }
    void SaveToData(pugi::xml_node& components) const override;

    // Links the mask object under its current name; always true.
    bool ApplyMask(const std::shared_ptr<NObj>& mask, std::int32_t applyType);

    // A mask naming the saved object, which is found again when the owner is drawn; null,
    // after a failed check, for an element of another name.
    static std::unique_ptr<CMask> CreateFromData(const pugi::xml_node& component_node);

    // Whether the owner is drawn through a mask: one linked, or one named that a draw finds.
    bool Clips() const { return mask_obj || !mask_name.empty(); }

    std::shared_ptr<NObj> mask_obj;  // none after a load until the owner is drawn
    tstring mask_name;               // empty: no mask
    std::int32_t apply_type = kShowWhereOpaque;
};

}  // namespace tdl
