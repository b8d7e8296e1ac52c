/*
 * Deletes GL names on the GL thread, where alone it may be done. ReleaseGlName deletes at once
 * there and queues elsewhere; DeleteQueuedGlNames later empties the queue, which one mutex guards.
 */
#include "Platform/Gl/GlName.h"

#include <GLES3/gl3.h>

#include <mutex>
#include <vector>

#include "Platform/Gl/GlThread.h"
#include "Platform/Gl/TextureBindings.h"

namespace tdl::platform::gl {

namespace {

std::mutex queueMutex;
std::vector<std::pair<GlNameKind, unsigned>> queued;

void DeleteNow(GlNameKind kind, unsigned name) {
    switch (kind) {
        case GlNameKind::buffer: glDeleteBuffers(1, &name); break;
        case GlNameKind::texture:
            glDeleteTextures(1, &name);
            // GL unbinds a deleted texture and may give its number to a new one, so the remembered
            // bindings must hear of it.
            TextureBindings::Deleted(name);
            break;
        case GlNameKind::vertexArray: glDeleteVertexArrays(1, &name); break;
        case GlNameKind::renderbuffer: glDeleteRenderbuffers(1, &name); break;
        case GlNameKind::framebuffer: glDeleteFramebuffers(1, &name); break;
        case GlNameKind::program: glDeleteProgram(name); break;
        case GlNameKind::shader: glDeleteShader(name); break;
    }
}

}  // namespace

void ReleaseGlName(GlNameKind kind, unsigned name) {
    if (IsGlThread()) {
        DeleteNow(kind, name);
        return;
    }
    std::lock_guard lock(queueMutex);
    queued.emplace_back(kind, name);
}

void DeleteQueuedGlNames() {
    if (!IsGlThread()) return;
    std::vector<std::pair<GlNameKind, unsigned>> names;
    {
        std::lock_guard lock(queueMutex);
        // Taken in one swap, so the GL calls run outside the lock; names queued meanwhile wait for
        // the next call.
        names.swap(queued);
    }
    for (const auto& [kind, name] : names) DeleteNow(kind, name);
}

std::size_t QueuedGlNameCount() {
    std::lock_guard lock(queueMutex);
    return queued.size();
}

}  // namespace tdl::platform::gl
