#pragma once

#include <cstdint>
#include <vector>

#include "81.Components/Node/CNode.h"

namespace tdl {

class NObj;

// The child lists a fixed walk may pass over: lists of particles alone, none with children
// of its own. A particle has no fixed step, so a fixed walk only trims its run state; once
// a fixed walk has gone over such a list, going over it again changes nothing while the
// main parser's line and the play mode are the same and no child list was edited and no
// run state written since. An emitter's particles are then passed over by the fixed steps
// a frame catches up. Core thread only.
class IdleChildLists {
public:
    // Whether the walk may pass over `list` now.
    static bool Holds(const CNode::ChildList& list);
    // Where a fixed walk is about to go over `list`: what it may note afterwards.
    static IdleChildLists Before(const CNode::ChildList& list);
    // After the walk went over the list: notes it when it holds particles alone, none with
    // children, and nothing changed during the walk.
    void After() const;

private:
    struct Stamp {
        std::uint64_t changes = 0;
        bool gameplay = false;
        std::int32_t line = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Noted {
        Stamp stamp;
        std::vector<const CNode::ChildList*> lists;
    };

    static Stamp Now();
    static Noted& TheNoted();
    static bool IsIdle(NObj& obj);

    const CNode::ChildList* _list = nullptr;
    Stamp _before;
    bool _idle = false;
};

}  // namespace tdl
