#include "Platform/Gl/CurrentContext.h"

#include "Platform/Gl/GlThread.h"
#include "Platform/Gl/ProgramBinding.h"
#include "Platform/Gl/TextureBindings.h"

namespace tdl::platform::gl {

void AdoptCurrentContext() {
    AdoptGlThread();
    TextureBindings::ForgetAll();
    ProgramBinding::Forget();
}

}  // namespace tdl::platform::gl
