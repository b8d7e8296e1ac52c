#pragma once

#include <cstdint>
#include <memory>

#include "90.Utility/tstring.h"

namespace tdl {

class NObj;

// An object held by name and looked up again only when it died or no longer bears the
// name, for the per-frame users (the render filter object, the walk area, the collision
// filter). Holding it keeps a dropped object in memory until the next Update.
class ReferenceObject {
public:
    enum class UpdateResult : std::uint8_t {
        no_name = 0,                     // no name given and nothing held
        object_with_name_not_found = 1,  // the reference is now empty
        changed = 2,                     // a newly found object, or emptied for an empty name
        unchanged = 3,                   // the held object lives and still bears the name
    };

    UpdateResult Update(const tstring& name);
    const std::shared_ptr<NObj>& Get() const { return _obj; }

private:
    std::shared_ptr<NObj> _obj;
};

}  // namespace tdl
