#pragma once

#include <unordered_set>

#include "90.Utility/tstring.h"

namespace tdl {

// The paths of one pool whose file could not be made into its resource. Each failure is
// reported once, when the file is read: the pool then answers nothing for the path without
// reading it again. The command that waited for the background read that failed fails with
// that report alone; a later command asking for the file says again that it failed to load.
// Guarded by the pool's mutex.
class LoadFailures {
public:
    void Add(const tstring& key) { _failed.insert(key); }
    bool Contains(const tstring& key) const { return _failed.contains(key); }
    // A command waits for the background read of the path: a failure of that read is its.
    void Await(const tstring& key) { _awaited.insert(key); }
    // The read a command waited for is over; whether one was awaited.
    bool EndWait(const tstring& key) { return _awaited.erase(key) > 0; }
    // Forgets every failure, so that a file mended since is read again.
    void Clear();

private:
    std::unordered_set<tstring> _failed;
    std::unordered_set<tstring> _awaited;
};

}  // namespace tdl
