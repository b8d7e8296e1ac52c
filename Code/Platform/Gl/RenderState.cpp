/*
 * Sets blend, depth and clear state in GL and keeps two process-wide counters beside it. The
 * counters only go up, so two readings taken apart show whether a counted call ran in between.
 * ClearBound sets its colour through SetClearColour, so its translucent clears are counted too.
 */
#include "Platform/Gl/RenderState.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

namespace {

// GL thread only, as every call here.
std::uint64_t g_blendApplications = 0;
std::uint64_t g_translucentClearColours = 0;

}  // namespace

void ApplyBlend(std::int32_t rgbSrc, std::int32_t rgbDst, std::int32_t rgbEquation, std::int32_t alphaSrc,
                std::int32_t alphaDst, std::int32_t alphaEquation) {
    ++g_blendApplications;
    glEnable(GL_BLEND);
    // GL takes both RGB factors and then both alpha factors, while the parameters place each
    // equation after its own pair.
    glBlendFuncSeparate(static_cast<GLenum>(rgbSrc), static_cast<GLenum>(rgbDst), static_cast<GLenum>(alphaSrc),
                        static_cast<GLenum>(alphaDst));
    glBlendEquationSeparate(static_cast<GLenum>(rgbEquation), static_cast<GLenum>(alphaEquation));
}

std::uint64_t BlendApplicationCount() { return g_blendApplications; }

void SetDepthTest(bool enabled) {
    if (enabled) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void SetDepthWrites(bool enabled) { glDepthMask(enabled ? GL_TRUE : GL_FALSE); }

void SetDepthFunctionLessOrEqual() { glDepthFunc(GL_LEQUAL); }

void SetDepthFunctionLess() { glDepthFunc(GL_LESS); }

void SetClearColour(float r, float g, float b, float a) {
    // Written as a negation so that a NaN alpha counts as translucent; `a < 1.f` would miss it.
    if (!(a >= 1.f)) ++g_translucentClearColours;
    glClearColor(r, g, b, a);
}

std::uint64_t TranslucentClearColourCount() { return g_translucentClearColours; }

void ClearBound(float r, float g, float b, float a) {
    SetClearColour(r, g, b, a);
    // glClear obeys the depth mask, so depth writes must be on for the depth buffer to be cleared.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace tdl::platform::gl
