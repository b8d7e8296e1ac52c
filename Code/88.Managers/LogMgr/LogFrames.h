#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "88.Managers/LogMgr/LogEntryFilter.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The frames a run at a fixed step numbers, as the log follows them, so that two runs give
// the same log and an author can tell on which frame a line ran. Each entry queued in a
// frame starts with it ("[frame 12] "); what other threads log (the stream loader's worker
// reading a file in the background) is held until the frame has waited for them, then
// written in the order it came, after the frame's own lines, and kept or left out as the
// frame's end has it (text skipped or not), whenever in the frame it came. Before the first
// frame, and in a run that numbers none, entries carry no frame and are written as they come.
class LogFrames {
public:
    // Writes the entry as the filter has it.
    using Entry = std::function<void(const LogEntryFilter&)>;

    // Frame `frame` (from 1) begins on the calling thread, the one that runs the frames.
    void Begin(long frame);
    // The frame has waited for the other threads: the entries they queued, in their order,
    // for the caller to write with the filter of the frame's end.
    std::vector<Entry> End();
    // Whether entries carry frames: from the first frame of a run at a fixed step on.
    bool Numbered() const { return _frame != 0; }

    // The text with the current frame in front; as it is before the first frame.
    tstring Stamped(const tstring& text) const;
    // Keeps the entry for End when it comes from another thread than the frames' while
    // frames are numbered; false when the caller is to write it now.
    bool Hold(Entry& entry);

private:
    std::atomic<long> _frame{0};  // 0 before the first frame
    std::atomic<std::thread::id> _framesThread{};
    std::mutex _mutex;
    std::vector<Entry> _held;
};

}  // namespace tdl
