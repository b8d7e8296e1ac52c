/*
 * Packs the context's two version integers into one comparable number: ES 3.2 gives 3 * 100 + 2 *
 * 10 = 320.
 */
#include "Platform/Gl/GlVersion.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

int ContextEsVersion() {
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 100 + minor * 10;
}

}  // namespace tdl::platform::gl
