#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "80.Obj/00/LineTrackVar.h"
#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/NType.h"
#include "90.Utility/Enum/EnumText.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// Where an object stands at a script line.
enum class NRunState : std::uint32_t {
    alive = 0,
    destroyed = 1,              // outside play mode: stays in the tree so a rollback revives it
    destroyed_in_gameplay = 2,  // final: the object manager buries it
    not_created = 3,            // at lines before the object's creation
};

// "NRunState::alive"; a number without a name prints as "NRunState(4)".
std::string ToString(NRunState value);

constexpr bool is_terminated_state(NRunState state) { return static_cast<std::uint32_t>(state) - 1u < 2u; }

// The steps in which a walk asks the memory ahead for what a frame reads of an object: its
// current records (the run state's and the state's entries), then the state's component
// index, then the components. Each step reads only what the step before asked for.
enum class PrefetchStep : std::uint8_t {
    records,
    index,
    components,
};

// How GetAbstractState hands out the state: for reading, or for writing at the current line.
enum class NStateGetMethod : std::uint8_t {
    GET = 0,
    PUSH = 1,
};

// The base of every scene object: a kind, a line-tracked name and a line-tracked run
// state, so that moving the main parser back revives objects destroyed later and drops
// objects created later. Everything else an object has lives in its state record.
// Core thread only.
class NObj {
public:
    NObj(const NType& type, const tstring& name);
    // A copy is an object made now: it takes the next number of the making order.
    NObj(const NObj& other);
    NObj& operator=(const NObj&) = delete;
    virtual ~NObj();

    virtual void Update_First() {}
    // Outside play mode trims the run state to the current line.
    virtual void Update();
    virtual void Update_Last() {}
    virtual void Update_Fixed() {}
    virtual void Render() {}
    // Whether Render draws one quad through the object's sprite buffer and nothing else (the
    // image objects), which the render manager's depth rules count on.
    virtual bool DrawsOneSpriteQuad() const { return false; }
    // Called when the object becomes alive again, and when it stops being alive.
    virtual void Restore() {}
    virtual void Release() {}
    // The save filter, then the screenshot name pattern of the system variables.
    virtual bool PassesRenderFilter();
    // Appends "obj_properties" to the object's "obj" element and answers it; classes with
    // fields of their own append "properties" after calling this.
    virtual pugi::xml_node SaveObjToData(pugi::xml_node& obj_node);
    // The state record. A plain object has none: it answers one shared empty record.
    virtual NState_Abstract& GetAbstractState(const NStateGetMethod& method = NStateGetMethod::GET);
    // Asks the memory ahead for one step of what a frame reads of the object, changing
    // nothing: a walk takes the steps for the objects a few places ahead of it
    // (PrefetchObjectsAhead), which then wait on no memory when it reaches them.
    virtual void Prefetch(PrefetchStep step) const;

    const tstring& getName();
    // Renames the object from the current line on; a rollback before it restores the old name.
    void setName(const tstring& name) { _name.pushCurVal() = name; }
    NRunState& getRunState();
    NType getNType() const { return _ntype; }
    // The object's place in the making order (MakingOrder), kept by saves and rollbacks.
    std::uint64_t getMakingNumber() const { return _making_number; }
    // The only way the run state changes after construction: calls Release when the
    // object stops being alive and Restore when it comes back. A final destruction stays.
    void setRunState(const NRunState& state);
    // The line of the first run-state entry; -1 (and a failed check) for a permanent object.
    std::int32_t getCreatedLineNo();
    bool runStateNeverChanged() const { return _runState.size() <= 1; }
    // After a trim erased run-state entries, writes the exposed state again at the
    // current line (reviving an object destroyed after it).
    void reapplyRunState();

    // Whether the object is destroyed, or about to be: a tween will kill it when done.
    bool isDeadOrDying();

    // Destroys the object and everything below it; false when it or a descendant refused.
    // An object destroyed already answers true at once, so its on-destroy line runs once.
    // The lines the object queued and that have not run yet are dropped (QueuedLineCheck).
    bool Destroy();
    // Destroys the object as it ends on its own account (a one-shot timer whose time is up):
    // unlike a removal, it leaves the lines it queued to run.
    bool EndItself();
    // The check a line the object queues now carries (ScriptSide::LineCheck): it lets the
    // line run unless the object was destroyed since, other than by ending itself. With
    // `endsObject` the line is the object's last (a one-shot timer's): the object ends
    // itself right before the line runs, so that the line finds it gone.
    std::function<bool()> QueuedLineCheck(bool endsObject = false);

    // Depth-first walks, parent before children; an object that is not alive is skipped
    // with everything below it.
    void UpdateDFS();
    void Update_FirstDFS();
    void Update_FixedDFS();
    void Update_LastDFS();
    void RenderIfAlive();

    // False when the no-save name pattern matches the name (objects that cannot be
    // destroyed always pass).
    bool PassesSaveFilter();

    template <class T>
    T& GetObjComponent();

    // Writes the object and its subtree as an "obj" element under `parent_node`; dead or
    // filtered objects are left out with their subtrees.
    [[nodiscard]] bool SaveObjToDataDFS(pugi::xml_node& parent_node);
    // Restores the kind and the components of a freshly made object from its "obj" element.
    [[nodiscard]] bool InitFromData(const pugi::xml_node& obj_node);

protected:
    // For objects alive at every line (the scene root and the other system objects).
    void MakePermanent();
    // Back to what the constructor makes of a new object: `name` at every line, alive from
    // the current one, and the next number of the making order.
    void RemakeNameAndRunState(const tstring& name);
    // In play mode an object should not go while a parser still waits for one of the tweens
    // of its latest record: reported, and the destruction goes on. Not once the core closes.
    static void CheckNoSyncTweenLeft(const NState_Abstract& latest);

    // The kind and the run state first: every walk of a frame reads them for every object,
    // and they then share a cache line with the object's vtable pointer.
    NType _ntype;
    LineTrackVar<NRunState> _runState;
    LineTrackVar<tstring> _name;

private:
    // What the lines the object queued know of it, shared with their checks, which may
    // outlive it: a removed object may be buried before its lines come up.
    struct QueuedLineOwner {
        NObj* object = nullptr;  // null once the object has ended or gone
        bool removed = false;
    };
    // Lets the lines queued so far go: `removed` drops them, else they still run.
    void ReleaseQueuedLines(bool removed);

    std::uint64_t _making_number = 0;
    // Made for the first line the object queues, and anew after the object ends.
    std::shared_ptr<QueuedLineOwner> _lineOwner;

    template <class Phase>
    void WalkDFS(Phase phase);
};

template <class T>
T& NObj::GetObjComponent() {
    return GetAbstractState().GetComponent<T>();
}

}  // namespace tdl
