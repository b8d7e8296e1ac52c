/*
 * Links a mask object together with its name, or clears both when given null.
 */
#include "81.Components/Mask/CMask.h"

#include "80.Obj/00/NObj.h"

namespace tdl {

bool CMask::ApplyMask(const std::shared_ptr<NObj>& mask, std::int32_t applyType) {
    mask_obj = mask;
    mask_name = mask ? mask->getName() : tstring();
    apply_type = applyType;
    return true;
}

}  // namespace tdl
