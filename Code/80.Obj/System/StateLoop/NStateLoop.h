#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// A state loop's state at a script line: its play state, tweens and where its script runs.
class sStateLoop : public NState_Abstract {
public:
    sStateLoop();

    tstring parent_name;  // also the custom id of the loop's parser
    tstring loop_cmd_filepath;
    tstring loop_cmd_bookmark_prefix;
    tstring state;  // the script runs from the bookmark prefix + state
};

// Keeps a script running in parallel for its parent object, from the bookmark of its
// current state: started at the first fixed step while the loop is active (its screen
// space on top and its play state playing), restarted there after it ended, paused while
// the loop is not active, and sent to another bookmark when the state changes.
class NStateLoop : public StateObj<sStateLoop> {
public:
    explicit NStateLoop(const tstring& name);
    // In play mode the loop's script ends with it.
    ~NStateLoop() override;

    // Nothing starts here: the first fixed step does.
    static std::shared_ptr<NStateLoop> Create(const tstring& name, const tstring& parent_name, const tstring& path,
                                              const tstring& prefix, const tstring& state);
    // A loop from its saved "obj" element; no script line is issued.
    static std::shared_ptr<NStateLoop> CreateFromData(const pugi::xml_node& obj_node);

    // False while the loop is not active (nothing changes), and when the new state's
    // bookmark is missing (the state is recorded all the same).
    bool SetState(const tstring& state);
    bool IsActive();

    void Update() override;
    void Update_Fixed() override;
    void Render() override {}
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
};

}  // namespace tdl
