/*
 * Turns pending GL errors into failed-check reports. Both void checks end in the same drain, one
 * behind a run-mode condition and one without.
 */
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"

#include <fmt/format.h>

#include "00.Core/CoreState.h"
#include "00.Core/HostApp.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/GlErrors.h"

namespace tdl {

bool CECORE_CHECK_RENDERER_STATUS_IMPL(const char* file, int line) {
    bool clean = true;
    for (const platform::gl::GlError error : platform::gl::DrainGlErrors()) {
        clean = false;
        // The check's own place is this function; the caller's file and line travel in the
        // message.
        ReportFailedCheck("false", __FILE__, __LINE__, "CECORE_CHECK_RENDERER_STATUS_IMPL",
                          fmt::format("\n\ngl error: {}\nFILE: {}\nLINE: {}", platform::gl::GlErrorName(error),
                                      CutSourcePath(file), line));
        if (error == platform::gl::GlError::outOfMemory) {
            LogOrPrint("Magnum::GL::Renderer::Error::OutOfMemory. attempting to release unused resources", LOG_WARNING);
            Release_UnusedResources(false);
        }
    }
    return clean;
}

void CheckRendererStatus(const char* file, int line) {
    const CoreState* core = CoreState::Current();
    // Without a core or an app, or in another run mode, nothing is drained: errors stay pending,
    // and a later forced check reports them under its own place.
    if (core && core->App() && core->App()->RunMode() == RunMode::no_managers) {
        CECORE_CHECK_RENDERER_STATUS_IMPL(file, line);
    }
}

void CheckRendererStatusForced(const char* file, int line) { CECORE_CHECK_RENDERER_STATUS_IMPL(file, line); }

}  // namespace tdl
