#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "00.Core/VNState/SysVars.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// The VN layer between the host and the parsers: the project settings and the initial
// script at start-up, the text reading methods every frame, the system event codes the host
// queues, and the script commands attached to engine events (the `events` table of the
// system variables, line-tracked so that rollback and saves carry the registrations).
class CVNLayerMgr : public CoreUtility::Singleton<CVNLayerMgr> {
public:
    CVNLayerMgr() = default;
    virtual ~CVNLayerMgr() = default;

    // Reads the project settings, starts the main parser on the initial script and sizes
    // the window; false when any of these fails.
    bool Init();
    // Applies the project settings over the current system variables: at start-up (also
    // writing the settings file back) or after a save slot's variables were put in place.
    // False when the file cannot be loaded, a system variable cannot be written into it, or
    // the global variables not read; a file that cannot be saved is only logged.
    bool LoadSettings(bool atInit);
    // The eleven settings variables from GameSettings into `vars`, their defaults standing
    // in for what is missing; both type tests failing once resets them all. `reset` first
    // removes every child of the node.
    static bool LoadSettingsVars(pugi::xml_node gameSettings, SysVars::UserVars& vars, bool reset);
    static bool LoadSettingsVar(pugi::xml_node gameSettings, SysVars::UserVars& vars, const tstring& name,
                                const std::function<void()>& setDefault);

    // The frame: system events, the dialog, the text reading method, then the parsers.
    void Update(double dt);
    // Automatic reading and skipping release a parser stopped at the end of a text.
    void ApplyTextreadMethod();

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

    // Set again whenever the story state is reverted to its base; the frame step runs the
    // layer only while it is set.
    bool runFlag = true;
    std::deque<int> sysEventQueue;

private:
    // Automatic reading's wait: when it started, and whether the next frame starts a new one.
    std::int64_t _autoWaitStartNs = 0;
    bool _autoWaitRestart = true;
};

}  // namespace tdl
