#pragma once

namespace tdl {

// A parser's release waiting in the core's event queue. Run() releases the parser when the
// frame drains the queue; a release that never runs (a screen-space change or a load
// clears the queue) releases it when its queued work is destroyed, so that no parser waits
// for good on a script that has ended.
class PendingRelease {
public:
    explicit PendingRelease(int parser_id) : _parser_id(parser_id) {}
    ~PendingRelease();
    PendingRelease(const PendingRelease&) = delete;
    PendingRelease& operator=(const PendingRelease&) = delete;

    void Run();

    // Sets the parser with this unique id to PARSE_CONT if it waits in
    // WAIT_EXTERNAL_SCRIPT_FINISH; nothing otherwise.
    static void ReleaseIfWaiting(int parser_id);

private:
    int _parser_id;
    bool _ran = false;
};

}  // namespace tdl
