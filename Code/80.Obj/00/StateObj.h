#pragma once

#include "80.Obj/00/NObj.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

// An object whose state record `sX` (an NState_Abstract) is kept per script line: every
// write goes to the record of the current line, copied from the latest one on the line's
// first write, so that a rollback restores every component.
template <class sX>
class StateObj : public NObj {
public:
    StateObj(const NType& type, const tstring& name) : NObj(type, name) {
        _objState.trimToCurLine();
        _objState.getCurVal(false).SetOwnerObj(this);
        _objState.pushCurVal();
    }
    // Copies every record with cloned components; the records keep their source's owner.
    StateObj(const StateObj&) = default;
    // Checked while the records are still there.
    ~StateObj() override { CheckNoSyncTweenLeft(_objState.peekLatest()); }

    void Update_First() override { CurrentState().Broadcast_Update_First(); }
    void Update_Last() override { CurrentState().Broadcast_Update_Last(); }
    void Update_Fixed() override { CurrentState().Broadcast_Update_Fixed(); }
    void Restore() override {
        _objState.pushCurVal();
        CurrentState().Broadcast_Restore();
    }
    void Release() override {
        _objState.pushCurVal();
        CurrentState().Broadcast_Release();
    }

    NState_Abstract& GetAbstractState(const NStateGetMethod& method = NStateGetMethod::GET) override {
        if (method == NStateGetMethod::PUSH) _objState.pushCurVal();
        return CurrentState();
    }
    sX& GetState(const NStateGetMethod& method = NStateGetMethod::GET) {
        return static_cast<sX&>(GetAbstractState(method));
    }

    void Prefetch(PrefetchStep step) const override {
        NObj::Prefetch(step);
        const sX& state = _objState.peekLatest();
        switch (step) {
            case PrefetchStep::records: state.PrefetchLookUpFields(); break;
            case PrefetchStep::index: state.PrefetchIndex(); break;
            case PrefetchStep::components: state.PrefetchComponents(); break;
        }
    }

    // The per-frame state update of the concrete classes' Update: the components' first
    // and main steps on the current record, then the object base's Update. True when the
    // trim dropped entries.
    bool UpdateState() {
        const bool trimmed = _objState.trimToCurLine();
        sX& state = CurrentState();
        state.Broadcast_Update_First();
        state.Broadcast_Update();
        TDL_CHECK_AS_IN(state.GetOwnerObj() == this, "owner == this", "UpdateState");
        NObj::Update();
        return trimmed;
    }

protected:
    sX& CurrentState() { return _objState.getCurVal(true); }

    LineTrackVar<sX> _objState;
};

}  // namespace tdl
