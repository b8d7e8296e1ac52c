#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "00.Core/RunMode.h"
#include "90.Utility/Enum/EnumText.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

// What the engine does apart from reading script.
enum class EngineState : std::uint8_t {
    normal = 0,
    breakpoint = 1,       // stopped at a script breakpoint: only input and the camera update
    save_screenshot = 2,  // a save screenshot is being rendered
    loading_save = 3,     // a save slot is being loaded
};

// "EngineState::breakpoint"; a number without a name prints as "EngineState(4)".
std::string ToString(EngineState value);

// The core's process-wide record, reached through CoreHelper::CoreVars(). It has no setters:
// whoever owns a field writes it directly.
struct CoreVars {
    tstring novelTitle;           // the project title heading the window title
    std::uint8_t windowMode = 1;  // window mode the `screen` command last applied (0 to 4)
    EngineState engineState = EngineState::normal;
    std::uint8_t inputType = 0;           // 0 mouse, 1 touch; copied by every new clickable component
    std::thread::id core_thread_id;       // empty until the core records its thread
    CoreMath::Vector2<int> viewportSize;  // pixels; written when the camera manager sizes the back buffer
    CoreMath::Vector2<int> windowSize;    // pixels; the size the `screen` command last applied
    RunMode runMode = RunMode::before_init;
    bool quitRequested = false;
    bool displayFPS = false;
    bool displayRAM = false;
    bool copyDialogueToClipboard = false;
    bool capUpdateDtToFixedUpdateDt = false;
    bool renderEnabled = true;
    bool memoryAutoReleaseDisplayError = true;
    bool gameplaymode = true;  // play mode: line histories follow the gameplay counter and are never trimmed
    std::int32_t gameplayLineNo = 0;
    bool audioActiveOutsideGameplay = false;
    bool displayBoundingBoxes = false;
    bool displayAxesGrid = false;
    bool displayColliders = false;
    bool displayMasks = false;
    bool displayWaitIconOutsideGameplay = false;
    std::uint8_t sysMemoryManagementType = 0;  // 1: never release unused resources; 2+: release them past the bound
    tstring projectFolder;
    std::uint8_t fixedUpdateMethod = 0;  // 0: catch up in fixed intervals; else at most one step per frame
    bool saveDataFetchAvailable = false;

    // False in play mode, whatever was requested; otherwise the request. Any thread may ask.
    bool IsParseStopRequested() const;
    // The one value of the core meant to be written from any thread.
    void SetParseStopRequested(bool requested);
};

}  // namespace tdl
