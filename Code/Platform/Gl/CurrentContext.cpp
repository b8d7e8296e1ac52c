/*
 * Brings the engine's records in line with a newly current context, naming the GL thread before
 * the rest.
 */
#include "Platform/Gl/CurrentContext.h"

#include "Platform/Gl/GlThread.h"
#include "Platform/Gl/ProgramBinding.h"
#include "Platform/Gl/TextureBindings.h"
#include "Platform/Gl/TextureParameters.h"

namespace tdl::platform::gl {

void AdoptCurrentContext() {
    AdoptGlThread();
    TextureBindings::ForgetAll();
    ProgramBinding::Forget();
    RememberMaxTextureSize();
}

}  // namespace tdl::platform::gl
