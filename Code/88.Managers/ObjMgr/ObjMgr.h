#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NObj;

// Drives the scene tree of the current story state (the root in CoreHelper::Entities()):
// adds new objects under the root, runs the per-frame phases over the tree, removes
// objects that died or were rolled back, and saves and loads the tree.
//
// Every operation on the tree holds the location lock, a process-wide try-lock that
// remembers where it is held: an operation started while another one runs (an object
// that adds an object from its own update step) is refused and logged instead of
// changing a tree that is being walked. Core thread only.
class CObjMgr : public CoreUtility::Singleton<CObjMgr> {
public:
    CObjMgr();
    virtual ~CObjMgr();

    // Checks the new object's name, runs one update walk on it and puts it under the root;
    // false (logged) when refused, and the object stays out of the tree. `replaced`, the
    // object of the same name the new one takes the place of, is destroyed only once the
    // new one is taken: a refused replacement leaves it as it was.
    bool AddToEntities(const std::shared_ptr<NObj>& add_entity, const std::shared_ptr<NObj>& replaced = nullptr);

    void Update_First();
    // Outside play mode also forgets the name counters.
    void Update();
    void Update_Fixed();
    void Update_Last();
    // Drops objects not yet created at the current line and, in play mode, buries the
    // destroyed ones; true when any object left the tree.
    bool RemoveDead();
    // Detaches and destroys every object below the root.
    void RemoveEntities();
    // Rolls the tree back to the state before `line` (normal engine state only).
    void RemoveEntitiesFromLine(std::int32_t line);
    // Whether no tree operation is running now.
    bool IsUnlocked() const;

    [[nodiscard]] bool SaveToData(pugi::xml_node& node);
    bool CreateFromData(const pugi::xml_node& node);

    // Objects outside the tree that the lookups search after it.
    std::list<std::shared_ptr<NObj>> _extraObjects;
    // Prefix (as the caller passed it) to the next number create_random_obj_name_with_prefix tries.
    std::unordered_map<tstring, std::int32_t> _nameCounters;
};

}  // namespace tdl
