#pragma once

#include <memory>

#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NObj;
class SoundPlayer;

// The sound object another object follows (a sync sound) or watches (a sound checker):
// music, a sound effect, a voice or a background voice, found by name and then held.
class TargetRef {
public:
    // Finds the target now; logs "could not find proper target: {}" and answers false when
    // the name finds nothing, or an object of another kind (which the search logs).
    bool Find(const tstring& name);
    // The target, found again by name when it is not held yet; null after the failed check
    // of the empty name or of the failed search.
    NObj* Resolve();
    // The player of the target's current state; null when it has none.
    std::shared_ptr<SoundPlayer> Player() const;

    const tstring& Name() const { return _name; }

    // The target's name as the attribute "_target_name" of the owner's "properties".
    void SaveToData(pugi::xml_node properties) const;
    // The saved name, found again at the owner's first update; false with a log line naming
    // the owner's kind and name when the element has none (the owner is not restored).
    bool LoadFromData(const pugi::xml_node& properties, const tstring& ownerKind, const tstring& ownerName);

private:
    tstring _name;
    std::shared_ptr<NObj> _target;
};

}  // namespace tdl
