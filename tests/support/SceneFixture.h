/*
 * Gives scene tests a running engine without a script, and probe objects that count the calls
 * reaching them. SetUp begins every test outside play mode; a test that needs play mode calls
 * Begin(true), which starts the engine anew on the same project. Objects made by Added go through
 * the object manager, while Attach and ChildNames work directly on a parent's CNode. The line the
 * main parser would give is process-wide, so TearDown takes it back.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/00/StateObj.h"
#include "80.Obj/Root/NRoot.h"
#include "81.Components/Node/CNode.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl::test {

class sProbe : public NState_Abstract {};

// A scene object that counts the calls the object layer makes on it.
class ProbeObj : public StateObj<sProbe> {
public:
    explicit ProbeObj(const tstring& name, NType type = NType::empty) : StateObj<sProbe>(type, name) {}

    // The count rises before the hook runs, so onUpdate already sees 1 in the first update. The
    // state is updated here directly, where the other overrides hand on to StateObj.
    void Update() override {
        ++updates;
        UpdateState();
        if (onUpdate) onUpdate(*this);
    }
    void Update_First() override {
        ++firstUpdates;
        StateObj<sProbe>::Update_First();
    }
    void Update_Fixed() override {
        ++fixedUpdates;
        StateObj<sProbe>::Update_Fixed();
    }
    void Update_Last() override {
        ++lastUpdates;
        StateObj<sProbe>::Update_Last();
    }
    void Restore() override {
        ++restores;
        StateObj<sProbe>::Restore();
    }
    void Release() override {
        ++releases;
        StateObj<sProbe>::Release();
    }

    int firstUpdates = 0;
    int updates = 0;
    int fixedUpdates = 0;
    int lastUpdates = 0;
    int restores = 0;
    int releases = 0;
    std::function<void(ProbeObj&)> onUpdate;
};

// The managers on an empty project with no script running; the main parser's line is a
// stand-in the test moves (outside play mode unless a test begins in it).
class SceneTest : public testing::Test {
protected:
    void SetUp() override { Begin(false); }
    void TearDown() override { CoreHelper::SetMainParserLineStandIn(std::nullopt); }

    void Begin(bool gameplay) {
        // The old engine must be gone before the next one is made; assigning alone would build the
        // new runner while the old still lived.
        runner.reset();
        ScriptRunner::Options options;
        options.gameplay = gameplay;
        runner = std::make_unique<ScriptRunner>(project, options);
        Line(1);
        // Reading the log empties it, so a test sees only what it caused itself.
        runner->Log();
    }

    static void Line(std::int32_t line) { CoreHelper::SetMainParserLineStandIn(line); }
    static CObjMgr& Objects() { return CObjMgr::GetInstance(); }
    static NRoot& Root() { return *CoreHelper::Entities().pRoot; }

    static std::shared_ptr<ProbeObj> Probe(const tstring& name, NType type = NType::empty) {
        return std::make_shared<ProbeObj>(name, type);
    }
    // A probe object added under the root.
    static std::shared_ptr<ProbeObj> Added(const tstring& name, NType type = NType::empty) {
        auto obj = Probe(name, type);
        // A refused object fails the test but is still returned, so the test runs on with it.
        EXPECT_TRUE(Objects().AddToEntities(obj));
        return obj;
    }
    static bool Attach(NObj& parent, const std::shared_ptr<NObj>& child) {
        return parent.GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().AddChild(child);
    }
    static std::vector<tstring> ChildNames(NObj& parent) {
        std::vector<tstring> names;
        for (const auto& child : parent.GetAbstractState().GetComponent<CNode>().GetChildren()) {
            names.push_back(child->getName());
        }
        return names;
    }

    std::vector<std::wstring> Log() { return runner->Log(); }

    TempProject project;
    // Declared after the project so that it is destroyed first, while the project still exists.
    std::unique_ptr<ScriptRunner> runner;
};

}  // namespace tdl::test
