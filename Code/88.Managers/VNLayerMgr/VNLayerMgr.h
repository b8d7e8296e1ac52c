#pragma once

#include <deque>

#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The VN layer between the host and the parsers. Here: the system event codes the host
// queues, and the script commands attached to engine events (the `events` table of the
// system variables, line-tracked so that rollback and saves carry the registrations).
class CVNLayerMgr : public CoreUtility::Singleton<CVNLayerMgr> {
public:
    CVNLayerMgr() = default;
    virtual ~CVNLayerMgr() = default;

    // The host's way in: 1 asks the application to close; other codes are ignored.
    void QueueSystemEvent(const int& code);

    // Drains the queued codes at the start of a frame update. In application run mode a
    // close request saves the system variables and raises "close_signal"; a registered
    // command then decides what happens and the codes behind it wait for the next frame,
    // otherwise the core's quit request is set.
    void ProcessSystemEvents();

    // Registers `commandLine` for the event at the current line, replacing an earlier command
    // of the same name and kind.
    void SetEventCommand(const tstring& name, const int& kind, const tstring& commandLine);

    // Runs the command registered for the event on the base parser; false when there is none.
    bool TriggerEvent(const tstring& name, const int& kind);

    std::deque<int> sysEventQueue;
};

}  // namespace tdl
