#pragma once

#include <memory>

#include "81.Components/Component.h"

namespace tdl {

// Marks an object that can never be destroyed (the scene root, the camera, the mouse
// cursor) and that every save keeps. It has no data and writes nothing: the objects that
// carry it get it again from their default state records.
class CNonDestroyable : public CComponent {
public:
    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CNonDestroyable>(*this); }
};

}  // namespace tdl
