#include "Platform/Gl/GlTexture.h"

#include <GLES3/gl3.h>

#include "Platform/Gl/TextureBindings.h"
#include "Platform/Media/ImageConvert.h"

namespace tdl::platform::gl {

namespace {

// ORDER TextureFilter
constexpr GLenum kFilters[] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
static_assert(std::size(kFilters) == static_cast<std::size_t>(TextureFilter::linearMipmapLinear) + 1);

struct GlFormat {
    GLenum internalFormat;
    GLenum format;
};

// By channel count, for the 8-bit forms.
GlFormat GlFormatOf(PixelFormat format) {
    switch (ChannelCount(format)) {
        case 1: return {GL_R8, GL_RED};
        case 2: return {GL_RG8, GL_RG};
        case 3: return {GL_RGB8, GL_RGB};
        default: return {GL_RGBA8, GL_RGBA};
    }
}

// Making, filling and inspecting a texture binds it on a unit of its own, so that the
// textures bound for the next draw stay where they are.
constexpr unsigned kEditUnit = 15;

unsigned NewTextureName() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

}  // namespace

GlTexture::GlTexture(unsigned target, PixelFormat format, int width, int height)
    : _name(NewTextureName()), _target(target), _storage(UploadFormatOf(format)) {
    BindForEdit();
    // Immutable storage: with one level the texture is complete under mipmap filters too,
    // where a mutable one-level texture would sample black.
    glTexStorage2D(_target, 1, GlFormatOf(_storage).internalFormat, width, height);
    glTexParameteri(_target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(_target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlTexture::UploadLevel0At(unsigned imageTarget, int x, int y, const Image& image) {
    std::optional<Image> converted;
    const Image* source = &image;
    if (image.Format() != _storage) {
        converted = ConvertImage(image, _storage);
        if (!converted) return;
        source = &*converted;
    }
    BindForEdit();
    glPixelStorei(GL_UNPACK_ALIGNMENT, source->RowAlignment());
    glTexSubImage2D(imageTarget, 0, x, y, source->Width(), source->Height(), GlFormatOf(_storage).format,
                    GL_UNSIGNED_BYTE, source->Bytes().data());
}

void GlTexture::UploadLevel0Rows(unsigned imageTarget, int width, int height, const std::uint8_t* pixels,
                                 int rowPixels) {
    BindForEdit();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexSubImage2D(imageTarget, 0, 0, 0, width, height, GlFormatOf(_storage).format, GL_UNSIGNED_BYTE, pixels);
    // Every other upload reads rows as tight as their alignment makes them.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlTexture::SetFilters(TextureFilter magnification, TextureFilter minification) {
    BindForEdit();
    glTexParameteri(_target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(kFilters[static_cast<int>(magnification)]));
    glTexParameteri(_target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(kFilters[static_cast<int>(minification)]));
}

TextureFilter GlTexture::ReadFilter(unsigned parameter) const {
    BindForEdit();
    GLint value = 0;
    glGetTexParameteriv(_target, parameter, &value);
    for (std::size_t i = 0; i < std::size(kFilters); ++i) {
        if (static_cast<GLint>(kFilters[i]) == value) return static_cast<TextureFilter>(i);
    }
    return TextureFilter::nearest;
}

TextureFilter GlTexture::Magnification() const { return ReadFilter(GL_TEXTURE_MAG_FILTER); }

TextureFilter GlTexture::Minification() const { return ReadFilter(GL_TEXTURE_MIN_FILTER); }

void GlTexture::BindForEdit() const { TextureBindings::BindActive(kEditUnit, _target, Id()); }

void GlTexture::Bind(unsigned unit) const { TextureBindings::Bind(unit, _target, Id()); }

}  // namespace tdl::platform::gl
