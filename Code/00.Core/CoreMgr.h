#pragma once

#include <string>

#include "00.Core/CoreMgrSides.h"
#include "00.Core/CoreState.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

class HostApp;

// The engine core: the one place that knows every manager. It holds the core's shared
// state (CoreState), which the layers below reach without it, and its sides, through which
// they call up to it. It is built with the host application, which it uses but never owns.
class CoreMgr : public CoreUtility::Singleton<CoreMgr>, private CoreMgrSides, public CoreState {
public:
    explicit CoreMgr(HostApp* app);
    ~CoreMgr() override;

    // Brings the engine up: the managers, the first story state, the core thread, the
    // camera and cursor, the frame rates and the VN layer (project settings and the initial
    // script). False when a step failed; the engine is usable only after true.
    bool Init();
    // Creates every manager in the engine's fixed order and runs the steps that can fail;
    // a stream loader, log manager or command manager made beforehand is used as it is.
    bool InitManagers();
    // Saves what must outlive the run and deletes the managers in their fixed order; runs
    // once. Afterwards Tick and Render do nothing.
    void CloseEngine();
    bool IsInitialised() const { return _initialised; }

    // One update step at the update rate: the window title, the long-frame check, then the
    // full update and the event drain (or the reduced step at a breakpoint, or the idle
    // step without a running script). `force` skips the pacing and runs with a delta of 0.
    void Tick(bool force);
    void Update(double deltaMs);
    void FixedUpdate();
    // One render step at the render rate; `force` draws regardless of the rate.
    void Render(bool force);
    // The title the application run mode gives the window this frame (UTF-8).
    std::string BuildWindowTitle() const;

    std::shared_ptr<NRoot> MakeSceneRoot() const override;

    // Runs the normal queue (within the frame budget unless `force`), then the immediate
    // queue; true when at least one entry ran.
    bool DrainEventFunctionQueues(bool force);

private:
    bool RunEventFunctionQueue(bool immediate, bool withBudget);
    // The render manager's frame, its targets made for the game size first.
    void RenderFrame();
    // The variables read the backlog's scroll position from the backlog object.
    static void WireBacklogScrollSource();
    // How a model walk area finds its model's file.
    static void WireWalkAreaModelFiles();

    // The core's state is the current one (CoreState::Current) for the core's life.
    CoreState::Scope _current{*this};
    bool _initialised = false;
    // Frames skipped in a row because of a long delta.
    int _longFramesSkipped = 0;
};

}  // namespace tdl
