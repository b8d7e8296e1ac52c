/*
 * Sets up a framebuffer over attachments, checks it and reads it back. Create only makes the name
 * and keeps the size; the attach calls give it something to draw into, and IsComplete then tells
 * whether GL can use it. Attaching and asking for a status leave it bound for drawing and reading,
 * but only Bind sets the viewport.
 */
#include "Platform/Gl/Framebuffer.h"

#include <GLES3/gl3.h>

#include "Platform/Gl/ReadImage.h"

namespace tdl::platform::gl {

Framebuffer Framebuffer::Create(int width, int height) {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return Framebuffer(name, width, height);
}

void Framebuffer::AttachColour(const Texture2D& texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Id(), 0);
}

void Framebuffer::AttachColour(const Renderbuffer& buffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, Id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffer.Id());
}

void Framebuffer::AttachDepth(const Renderbuffer& buffer) {
    // A packed buffer goes to the combined attachment point; at the depth point alone the
    // framebuffer would have no stencil buffer.
    const GLenum attachment = buffer.StorageFormat() == Renderbuffer::Format::depth24Stencil8
                                  ? GL_DEPTH_STENCIL_ATTACHMENT
                                  : GL_DEPTH_ATTACHMENT;
    glBindFramebuffer(GL_FRAMEBUFFER, Id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer.Id());
}

// The header gives the number without including GL's header; a mismatch stops the build here.
static_assert(Framebuffer::kComplete == GL_FRAMEBUFFER_COMPLETE);

bool Framebuffer::IsComplete() const { return ReadStatus() == kComplete && DrawStatus() == kComplete; }

unsigned Framebuffer::ReadStatus() const {
    glBindFramebuffer(GL_FRAMEBUFFER, Id());
    return glCheckFramebufferStatus(GL_READ_FRAMEBUFFER);
}

unsigned Framebuffer::DrawStatus() const {
    glBindFramebuffer(GL_FRAMEBUFFER, Id());
    return glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
}

void Framebuffer::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, Id());
    glViewport(0, 0, _width, _height);
}

std::optional<Image> Framebuffer::ReadImage() const { return ReadFramebufferImage(Id(), _width, _height); }

}  // namespace tdl::platform::gl
