/*
 * Keeps one entry per key, where an empty fault means no failure has been recorded; both ways of
 * taking leave such an entry alone.
 */
#include "88.Managers/ResourceMgrs/00/AwaitedReads.h"

namespace tdl {

void AwaitedReads::Await(const tstring& key, const tstring& place) { _reads[key].waiting.insert(place); }

// Creates the entry if no line waits, so TakeAny can still find the failure.
void AwaitedReads::Fail(const tstring& key, LoadFault fault) { _reads[key].fault = fault; }

void AwaitedReads::Succeed(const tstring& key) {
    const auto found = _reads.find(key);
    // A failure already recorded outlives a later success.
    if (found != _reads.end() && !found->second.fault) _reads.erase(found);
}

std::optional<LoadFault> AwaitedReads::Take(const tstring& key, const tstring& place) {
    const auto found = _reads.find(key);
    if (found == _reads.end() || !found->second.fault) return std::nullopt;
    Read& read = found->second;
    if (read.waiting.erase(place) == 0) {
        _reads.erase(found);
        return std::nullopt;
    }
    // Copied out first, since read refers into the entry that the next line may erase.
    const LoadFault fault = *read.fault;
    if (read.waiting.empty()) _reads.erase(found);
    return fault;
}

std::optional<LoadFault> AwaitedReads::TakeAny(const tstring& key) {
    const auto found = _reads.find(key);
    if (found == _reads.end() || !found->second.fault) return std::nullopt;
    const LoadFault fault = *found->second.fault;
    _reads.erase(found);
    return fault;
}

}  // namespace tdl
