#pragma once

#include <cstdint>
#include <thread>

namespace tdl {

// What the engine does apart from reading script.
enum class EngineState : std::uint8_t {
    normal = 0,
    breakpoint = 1,
    save_screenshot = 2,
    loading_save = 3,
};

// The core's process-wide record, reached through CoreHelper::CoreVars(). Whoever owns a
// field writes it directly.
struct CoreVars {
    EngineState engineState = EngineState::normal;
    std::thread::id core_thread_id;  // empty until the core records its thread
    std::int32_t runMode = 0;        // 0 before start-up, 1 application, 2 editor, 3 no managers, 4 text collection
    bool quitRequested = false;
    bool capUpdateDtToFixedUpdateDt = false;
    bool memoryAutoReleaseDisplayError = true;
    bool gameplaymode = true;
    std::int32_t gameplayLineNo = 0;
    std::uint8_t sysMemoryManagementType = 0;
    std::uint8_t fixedUpdateMethod = 0;
};

}  // namespace tdl
