// Times drawing 5,000 textured quads through the engine's frame against a minimal GLES 3
// program drawing the same quads in the same run.
//
// The engine side: 5,000 image objects (one 64 x 64 texture, each at its own place and
// layer) under the scene root, drawn each frame by the core's render step: the objects'
// last update phase and the camera's matrices, then the render manager's frame (the scene
// target cleared, the objects collected and ordered, each drawn by its sprite buffer in its
// own draw, the picture fitted into the window). The hand-written side: one program of a
// matrix and a texture, the same
// quads with the same texture in the same order, one draw each, into a target of the game
// size. Each frame ends when GL has finished it (a pixel read back). The sides take turns
// of a few frames; prints each side's fastest turn in frames per second and in CPU time per
// frame, and their ratios.
//
//   RenderScene_bench [frames]   (30 by default, shared out over the turns)
//
// Build it in a release tree for figures worth quoting; llvmpipe renders on the CPU.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "00.Core/CoreMgr.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/RenderMgr/RenderCamera.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/Program.h"
#include "Platform/Gl/ReadImage.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Gl/VertexArray.h"
#include "Platform/Gl/WindowTarget.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kObjects = 5000;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSide = 64;
constexpr int kLayers = 10;
constexpr int kStride = 5 * static_cast<int>(sizeof(float));

// The unit quad (0, 0)..(1, 1) as a strip: position, then texture coordinates.
constexpr float kQuad[] = {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0};

// Game pixels (y down) to clip space.
glm::mat4 GamePixels() {
    return glm::ortho(0.f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0.f, -1.f, 1.f);
}

struct QuadMesh {
    tdl::platform::gl::Buffer buffer = tdl::platform::gl::Buffer::Create();
    tdl::platform::gl::VertexArray mesh = tdl::platform::gl::VertexArray::Create();

    QuadMesh() {
        buffer.SetData(kQuad, sizeof kQuad, tdl::platform::gl::Buffer::Usage::staticDraw);
        mesh.SetFloatAttribute(0, buffer, 3, kStride, 0);
        mesh.SetFloatAttribute(1, buffer, 2, kStride, 3 * sizeof(float));
    }
    void Draw() const { mesh.Draw(tdl::platform::gl::VertexArray::Primitive::triangleStrip, 0, 4); }
};

constexpr const char* kVertex = R"(#version 300 es
uniform mat4 matrix;
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 uv;
out vec2 v_uv;
void main() { v_uv = uv; gl_Position = matrix * position; }
)";
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
in vec2 v_uv;
out vec4 colour;
void main() { colour = texture(picture, v_uv); }
)";

// The share of the target's pixels that are not the clear colour (black): both sides must
// draw the same quads for the figures to compare.
double Covered(unsigned framebuffer) {
    const auto image = tdl::platform::gl::ReadFramebufferImage(framebuffer, kWidth, kHeight);
    if (!image) return 0.0;
    int covered = 0;
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = image->Row(y);
        for (int x = 0; x < kWidth; ++x) {
            if (row[4 * x] != 0 || row[4 * x + 1] != 0 || row[4 * x + 2] != 0) ++covered;
        }
    }
    return static_cast<double>(covered) / (kWidth * kHeight);
}

// The hand-written side's frame, a function of its own so that a profiler tells its calls
// from the engine's (whose frame is CoreMgr::Render).
[[gnu::noinline]] void DrawHandWritten(const tdl::platform::gl::RenderTarget& target,
                                       const tdl::platform::gl::Texture2D& texture,
                                       const tdl::platform::gl::Program& program, int matrix, const QuadMesh& quad,
                                       const std::vector<glm::vec3>& ordered) {
    const glm::mat4 pixelsToClip = GamePixels();
    target.Bind();
    tdl::platform::gl::ClearBound(0.f, 0.f, 0.f, 1.f);
    texture.Bind(0);
    for (const glm::vec3& place : ordered) {
        const glm::mat4 placed = glm::scale(glm::translate(pixelsToClip, glm::vec3(place.x, place.y, 0.f)),
                                            glm::vec3(kSide, kSide, 1.f));
        program.SetUniform(matrix, placed);
        quad.Draw();
    }
}

// The CPU time this thread has taken, in milliseconds.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1000.0 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e6;
}

// One turn of `frames` frames, each finished by reading a pixel back: frames per second by
// the clock; the process's CPU time per frame (every thread, the GL driver's included),
// which other programs' load sways less; and the part of it taken by this thread, which
// issues the draws (the driver shades vertices and sorts the triangles here, and its other
// threads shade the pixels).
struct Turn {
    double fps = 0.0;
    double cpuMs = 0.0;
    double threadCpuMs = 0.0;
};

template <class Frame>
Turn RunTurn(int frames, unsigned framebuffer, Frame frame) {
    frame();
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    const double threadStart = ThreadCpuMs();
    for (int i = 0; i < frames; ++i) {
        frame();
        std::ignore = tdl::platform::gl::ReadFramebufferImage(framebuffer, 1, 1);
    }
    const double threadMs = ThreadCpuMs() - threadStart;
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {static_cast<double>(frames) / seconds, cpuMs / frames, threadMs / frames};
}

// The two sides take turns, a few frames each, so that a change in the machine's load
// weighs on both alike; each side's figures are those of its fastest turn.
constexpr int kTurns = 5;

struct Rates {
    Turn engine;
    Turn handWritten;
};

void KeepFastest(Turn& best, const Turn& turn, bool first) {
    best.fps = std::max(best.fps, turn.fps);
    best.cpuMs = first ? turn.cpuMs : std::min(best.cpuMs, turn.cpuMs);
    best.threadCpuMs = first ? turn.threadCpuMs : std::min(best.threadCpuMs, turn.threadCpuMs);
}

template <class EngineFrame, class HandFrame>
Rates TakeTurns(int frames, unsigned engineTarget, EngineFrame engine, unsigned handTarget, HandFrame hand) {
    const int framesPerTurn = std::max(1, frames / kTurns);
    Rates best;
    for (int turn = 0; turn < kTurns; ++turn) {
        KeepFastest(best.engine, RunTurn(framesPerTurn, engineTarget, engine), turn == 0);
        KeepFastest(best.handWritten, RunTurn(framesPerTurn, handTarget, hand), turn == 0);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    tdl::test::GlContext* gl = tdl::test::GlContext::Shared();
    if (!gl) {
        std::printf("%s\n", tdl::test::GlContext::WhyUnavailable().c_str());
        return 1;
    }
    tdl::test::TempProject project;
    std::vector<std::uint8_t> pixels(kSide * kSide * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    project.Write("Data/Images/tile.png", tdl::test::Png8(kSide, kSide, 4, pixels));
    tdl::test::ScriptRunner runner(project);
    gl->UseWindowTarget(kWidth, kHeight);
    tdl::CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
    // The objects' layers lie just in front of the camera, inside its depth range.
    const float nearestLayer = tdl::RenderCamera::Current().layer - 1.f;

    std::vector<glm::vec3> places;  // x, y, layer
    for (int i = 0; i < kObjects; ++i) {
        places.emplace_back(static_cast<float>((i * 37) % (kWidth - kSide)),
                            static_cast<float>((i * 53) % (kHeight - kSide)),
                            nearestLayer - static_cast<float>(i % kLayers));
    }
    std::vector<std::shared_ptr<tdl::NSprite>> images;
    for (int i = 0; i < kObjects; ++i) {
        auto obj = tdl::NSprite::Create(tdl::NType::cg, L"image" + std::to_wstring(i), L"tile.png");
        if (!obj) return 1;
        images.push_back(obj);
        tdl::NState_Abstract& state = obj->GetAbstractState(tdl::NStateGetMethod::PUSH);
        const glm::vec3& place = places[static_cast<std::size_t>(i)];
        state.GetComponent<tdl::CTransform>().SetXYR({place.x, place.y, place.z});
        if (!tdl::CObjMgr::GetInstance().AddToEntities(obj)) return 1;
    }
    // The same quads with the engine's texture in the engine's order (by layer, then by
    // their place on the screen).
    const auto picture =
        images.front()->GetAbstractState().GetComponent<tdl::CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    const tdl::platform::gl::Texture2D* texture = picture->texture->getTextureToRender();
    const QuadMesh quad;
    std::vector<glm::vec3> ordered = places;
    std::stable_sort(ordered.begin(), ordered.end(), [](const glm::vec3& a, const glm::vec3& b) { return a.z < b.z; });
    std::string error;
    static constexpr tdl::platform::gl::Program::AttributeBinding kAttributes[] = {{0, "position"}, {1, "uv"}};
    auto plain = tdl::platform::gl::Program::Build(kVertex, kFragment, kAttributes, error);
    auto target = tdl::platform::gl::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
    if (!plain || !target) {
        std::printf("the hand-written side does not build: %s\n", error.c_str());
        return 1;
    }
    const int matrix = plain->UniformLocation("matrix");
    plain->SetUniform(plain->UniformLocation("picture"), 0);
    const unsigned window = tdl::platform::gl::WindowTarget::Current().Framebuffer();
    const auto engineFrame = [] { tdl::CoreMgr::GetInstance().Render(true); };
    const auto handWrittenFrame = [&] { DrawHandWritten(*target, *texture, *plain, matrix, quad, ordered); };
    const Rates rates = TakeTurns(frames, window, engineFrame, target->Framebuffer(), handWrittenFrame);
    // Each side's last frame, for the coverage.
    engineFrame();
    const double engineCovered = Covered(window);
    handWrittenFrame();

    std::printf("%d textured quads of %dx%d into %dx%d, %d frames each in %d turns (the fastest counts)\n", kObjects,
                kSide, kSide, kWidth, kHeight, frames, kTurns);
    std::printf("engine frame (the core's render step): %.1f fps, %.1f ms CPU a frame (%.1f ms drawing thread)\n",
                rates.engine.fps, rates.engine.cpuMs, rates.engine.threadCpuMs);
    std::printf("hand-written GLES 3 draw:              %.1f fps, %.1f ms CPU a frame (%.1f ms drawing thread)\n",
                rates.handWritten.fps, rates.handWritten.cpuMs, rates.handWritten.threadCpuMs);
    std::printf("ratio hand-written / engine:           %.2f (CPU time %.2f)\n",
                rates.handWritten.fps / rates.engine.fps, rates.engine.cpuMs / rates.handWritten.cpuMs);
    std::printf("pixels covered: engine %.3f, hand-written %.3f\n", engineCovered, Covered(target->Framebuffer()));
    return 0;
}
