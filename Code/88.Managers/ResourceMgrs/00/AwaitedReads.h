#pragma once

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The background reads that command lines wait for, each with the lines (by their place in
// the scripts) that wait and, once it has failed, why. A failure is kept only for the lines
// that waited for that read: when one of them runs again it takes the failure and reports
// it, without reading or decoding the file a second time. Any other ask of the file forgets
// an ended read, whose waiting lines never came back (a jump away, a load), and reads the
// file again, so that a file put right while the game runs loads. Guarded by the loader's
// fetch mutex.
class AwaitedReads {
public:
    // The line at `place` waits for the read of `key` that is under way.
    void Await(const tstring& key, const tstring& place);
    // The read of `key` failed: kept for the lines that wait for it.
    void Fail(const tstring& key, LoadFault fault);
    // The read of `key` ended and made what it was for: no line waits for a failure.
    void Succeed(const tstring& key);
    // For an ask of `key` from the line at `place`: the failure of the read that line waited
    // for, taken. An ended read that the line did not wait for is forgotten.
    std::optional<LoadFault> Take(const tstring& key, const tstring& place);
    // The failure of the read of `key`, taken whoever waited: the read that just ran here.
    std::optional<LoadFault> TakeAny(const tstring& key);
    void Clear() { _reads.clear(); }

private:
    struct Read {
        std::unordered_set<tstring> waiting;
        std::optional<LoadFault> fault;
    };
    std::unordered_map<tstring, Read> _reads;
};

}  // namespace tdl
