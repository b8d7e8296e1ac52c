/*
 * Draws a list of images over each other into an offscreen framebuffer, reads the result back and
 * loads it into this texture. Each image comes from the texture manager by name and is drawn as a
 * unit quad scaled to its pixel size and moved to its offset. The drawing sits in an inner scope
 * whose objects put back the framebuffer and the default image quality, on early returns too. The
 * failure returns all come before loadFromData, so this texture takes new pixels only once the
 * whole list has been drawn and read.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/FlatProgram.h"
#include "Platform/Gl/Framebuffer.h"
#include "Platform/Gl/FramebufferRestore.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/VertexArray.h"

namespace tdl {

namespace {

const tstring kImagesFolder = L"Images/";

// The unit quad as a triangle strip: position (x, y, z) and texture coordinates (u, v); the
// image's top row (v = 1) at y = 0, the canvas's top.
constexpr float kQuad[] = {
    0, 0, 0, 0, 1,  //
    0, 1, 0, 0, 0,  //
    1, 0, 0, 1, 1,  //
    1, 1, 0, 1, 0,
};
// Five floats a vertex: 20 bytes from one vertex to the next, with the texture coordinates 12
// bytes in.
constexpr int kQuadStride = 5 * sizeof(float);
constexpr std::size_t kTextureCoordinatesOffset = 3 * sizeof(float);
constexpr int kQuadVertices = 4;
// The quads are drawn at z = 1 with the eye at z = 0, well inside this range, so none is clipped
// by depth.
constexpr float kNear = -100.f;
constexpr float kFar = 100.f;

// Logs a failed fetch itself, so callers just return. A missing texture manager counts as a failed
// fetch.
std::shared_ptr<Texture> FetchImage(const tstring& name) {
    const NFilepath path = NFilepath::CreateFromScriptPath(kImagesFolder, name);
    auto texture =
        CTextureMgr::Exists() ? CTextureMgr::GetInstance().GetResource(path, StreamLifetime::temporary) : nullptr;
    if (!texture) LogOrPrint(fmt::format(L"[overlayTexture] could not fetch: {}", path.GetText()), LOG_ERROR);
    return texture;
}

// While alive, every image that follows the default quality draws with nearest filtering.
class NearestQualityScope {
public:
    // Without system variables `_saved` stays empty, and the destructor then has nothing to put
    // back.
    NearestQualityScope() {
        if (!CoreHelper::SysVars_Exists()) return;
        _saved = CoreHelper::SysVars().imageDefaultQuality.getCurVal(true);
        CoreHelper::SysVars().imageDefaultQuality.setCurVal(ImageQuality::nearest);
    }
    ~NearestQualityScope() {
        if (_saved) CoreHelper::SysVars().imageDefaultQuality.setCurVal(*_saved);
    }
    // A copy would restore the saved quality a second time, perhaps while another scope is still
    // active.
    NearestQualityScope(const NearestQualityScope&) = delete;
    NearestQualityScope& operator=(const NearestQualityScope&) = delete;

private:
    std::optional<ImageQuality> _saved;
};

}  // namespace

bool Texture::overlayTexture(const std::vector<OverlayEntry>& entries) {
    if (entries.empty()) return false;
    // A texture that already has a size keeps it as the canvas; one of size 0 x 0 takes the size
    // of the first image. Parts of images beyond the canvas are cut off.
    CoreMath::Vector2<int> canvas = _texture_size;
    if (canvas.x == 0 && canvas.y == 0) {
        const auto first = FetchImage(entries.front().name);
        if (!first) return false;
        canvas = first->getTextureSize();
    }
    CheckRendererStatusForced(__FILE__, __LINE__);
    std::string error;
    auto target = platform::gl::Texture2D::Allocate(platform::PixelFormat::RGBA8, canvas.x, canvas.y, error);
    if (!target) {
        LogOrPrint(fmt::format("[overlayTexture] cannot draw: {}", error), LOG_ERROR);
        return false;
    }
    const bool shaderManager = CShaderMgr::Exists();
    TDL_CHECK(shaderManager);
    const auto program =
        shaderManager ? CShaderMgr::GetInstance().loadShaderAs<platform::gl::FlatProgram>(L"vn_magnum_FlatGL3D_tex")
                      : nullptr;
    if (!program) return false;
    // On a 200 x 100 canvas the eye stands at (100, 50) looking along +z with -y as up. Canvas
    // point (0, 0) then lands at (-1, 1) in clip space, the top left, and (200, 100) at (1, -1),
    // the bottom right.
    const float width = static_cast<float>(canvas.x), height = static_cast<float>(canvas.y);
    // Canvas pixels from the top-left, x to the right and y downwards.
    const glm::mat4 viewProjection =
        glm::ortho(-width / 2, width / 2, -height / 2, height / 2, kNear, kFar) *
        glm::lookAt(glm::vec3(width / 2, height / 2, 0), glm::vec3(width / 2, height / 2, 1), glm::vec3(0, -1, 0));

    // Declared outside the scope so that the image outlives the framebuffer it is read from.
    std::optional<platform::Image> composed;
    {
        // Declared first and so destroyed last, after the framebuffer object and the quality scope
        // below.
        const platform::gl::FramebufferRestore restore;
        auto framebuffer = platform::gl::Framebuffer::Create(canvas.x, canvas.y);
        framebuffer.AttachColour(*target);
        const NearestQualityScope nearest;
        platform::gl::SetDepthWrites(false);
        // All quads lie at the same depth, so the order of drawing alone must decide which image
        // is on top.
        CGLState::SetDepthTest(false);
        framebuffer.Bind();
        platform::gl::ClearBound(0, 0, 0, 0);
        CheckRendererStatus(__FILE__, __LINE__);

        auto quad = platform::gl::Buffer::Create();
        quad.SetData(kQuad, sizeof kQuad, platform::gl::Buffer::Usage::staticDraw);
        auto mesh = platform::gl::VertexArray::Create();
        mesh.SetFloatAttribute(platform::gl::FlatProgram::kPositionLocation, quad, 3, kQuadStride, 0);
        mesh.SetFloatAttribute(platform::gl::FlatProgram::kTextureCoordinatesLocation, quad, 2, kQuadStride,
                               kTextureCoordinatesOffset);

        // The first image replaces the cleared canvas, colour and alpha; the others blend over it.
        CGLState::SetBlendMode(BlendAlpha);
        CheckRendererStatus(__FILE__, __LINE__);
        CGLState::SetBlendMode(BlendNone);
        // List order is stacking order: later entries cover earlier ones.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) CGLState::SetBlendMode(BlendAlpha);
            const auto image = FetchImage(entries[i].name);
            // One missing image gives up the whole composition; the scope's objects are released
            // on the way out.
            if (!image) return false;
            const platform::gl::Texture2D* drawn = image->getTextureToRender();
            if (!drawn) return false;
            const auto size = image->getTextureSize();
            // Applied right to left: scale, move, project. For a 64 x 32 image at (10, 20), quad
            // corner (1, 1) becomes (64, 32) and then (74, 52) on the canvas.
            const glm::mat4 placement =
                viewProjection *
                glm::translate(glm::mat4(1.f), glm::vec3(entries[i].position.x, entries[i].position.y, 1)) *
                glm::scale(glm::mat4(1.f), glm::vec3(size.x, size.y, 1));
            program->Use(placement, glm::vec4(1.f));
            program->BindTexture(*drawn);
            mesh.Draw(platform::gl::VertexArray::Primitive::triangleStrip, 0, kQuadVertices);
            CheckRendererStatus(__FILE__, __LINE__);
        }
        // Must be read here, while the framebuffer still exists and is bound.
        composed = framebuffer.ReadImage();
    }
    CheckRendererStatusForced(__FILE__, __LINE__);
    if (!composed) return false;
    const bool loaded = loadFromData(std::move(*composed));
    TDL_CHECK(loaded);
    // Called for its effect, with the result unused. It has to come before the reset, which drops
    // the pixels held in memory.
    getTextureToRender();
    _pixels.reset();
    return true;
}

}  // namespace tdl
