#pragma once

#include <cstdint>
#include <functional>

#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The message-box dialog: a script asks the player to confirm an action, the project's
// message-box script shows the question in a parser of its own and answers yes or no, and a
// yes runs the asking script's true command. At most one dialog is active at a time; the
// engine shows nothing itself. Core thread only.
class NDialog : public CoreUtility::Singleton<NDialog> {
public:
    using Callback = std::function<void()>;
    // Shows `message` through the message-box script; `callback` runs on a yes. Without a
    // message-box script the callback runs at once. False only when the script cannot start.
    // The caller refuses a dialog while one is active.
    bool Show(const tstring& message, Callback callback);
    // The answer: 1 yes (runs the callback), 2 no. Either answer drops the callback and
    // releases the message-box parser from its wait.
    void FinishImmediate(std::int32_t answer);
    // Once a frame: outside play mode no dialog is active.
    void Update();
    bool IsActive() const { return _active; }

    static constexpr std::int32_t kYes = 1;
    static constexpr std::int32_t kNo = 2;

private:
    bool _active = false;
    std::int32_t _dialog_parser_id = -1;
    Callback _result_callback;
};

}  // namespace tdl
