#include "88.Managers/LogMgr/LogFrames.h"

#include <utility>

#include "90.Utility/Foundation/WideFormat.h"

namespace tdl {

void LogFrames::Begin(long frame) {
    _framesThread = std::this_thread::get_id();
    _frame = frame;
}

std::vector<LogFrames::Entry> LogFrames::End() {
    std::lock_guard lock(_mutex);
    return std::exchange(_held, {});
}

// The frame goes in front of the entry's first line of text, after the empty lines some
// entries start with.
tstring LogFrames::Stamped(const tstring& text) const {
    const long frame = _frame;
    const std::size_t firstText = text.find_first_not_of(L'\n');
    if (frame == 0 || firstText == tstring::npos) return text;
    return fmt::format(L"{}[frame {}] {}", text.substr(0, firstText), frame, text.substr(firstText));
}

bool LogFrames::Hold(Entry& entry) {
    if (_frame == 0 || std::this_thread::get_id() == _framesThread.load()) return false;
    std::lock_guard lock(_mutex);
    _held.push_back(std::move(entry));
    return true;
}

}  // namespace tdl
