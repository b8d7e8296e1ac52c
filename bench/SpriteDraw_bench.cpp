// Many small sprites a frame through the engine's sprite buffer against a bare loop that
// draws the same shared quad with the same texture and program, in the same run. Each
// frame draws kSprites 8 × 8 sprites into a 640 × 480 target; the GL work is finished
// before the clock stops. The two take turns of a few frames; prints each one's fastest
// turn and the engine's time over the loop's (the target is at most 2).
//
//   SpriteDraw_bench
//
// Build it in a release tree for figures worth quoting.

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <memory>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "80.Obj/00/StateObj.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "BareQuadLoop.h"
#include "Platform/Gl/RenderState.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using namespace tdl;

constexpr int kSprites = 2000;
constexpr int kTurns = 5;
constexpr int kFramesPerTurn = 6;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSpriteSize = 8;

class sSprite : public NState_Abstract {
public:
    sSprite() {
        EmplaceComponent<CTransform>();
        EmplaceComponent<CSpriteAnimationCtrl>();
        EmplaceComponent<CRenderable>();
        EmplaceComponent<CShaderCtrl>();
        EmplaceComponent<CMask>();
    }
};

class SpriteObj : public StateObj<sSprite> {
public:
    explicit SpriteObj(const tstring& name) : StateObj<sSprite>(NType::empty, name) {}
    void Render() override { buffer.Render(*this); }
    CSpriteBuffer buffer;
};

}  // namespace

int main() {
    auto* gl = test::GlContext::Shared();
    if (!gl) {
        std::printf("no GL context: %s\n", test::GlContext::WhyUnavailable().c_str());
        return 1;
    }
    test::TempProject project;
    project.Write("Data/Images/dot.png", test::Png8(kSpriteSize, kSpriteSize, 4,
                                                    std::vector<std::uint8_t>(kSpriteSize * kSpriteSize * 4, 200)));
    test::ScriptRunner runner(project);
    const glm::mat4 pixels = glm::ortho(0.f, float(kWidth), float(kHeight), 0.f, -1000.f, 1000.f);
    CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
    CCameraMgr::GetInstance().UpdateMatrices();

    std::vector<std::shared_ptr<SpriteObj>> sprites;
    for (int i = 0; i < kSprites; ++i) {
        auto sprite = std::make_shared<SpriteObj>(L"s" + std::to_wstring(i));
        CObjMgr::GetInstance().AddToEntities(sprite);
        NState_Abstract& state = sprite->GetAbstractState(NStateGetMethod::PUSH);
        state.GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(L"dot.png");
        state.GetComponent<CTransform>().SetXY(
            {float(i * 13 % (kWidth - kSpriteSize)), float(i * 7 % (kHeight - kSpriteSize))});
        sprites.push_back(std::move(sprite));
    }
    gl->UseWindowTarget(kWidth, kHeight);
    for (auto& sprite : sprites) sprite->Render();  // builds the program, quad and GL texture
    bench::FinishGl(*gl);

    const auto engineFrame = [&] {
        platform::gl::ClearBound(0, 0, 0, 0);
        for (auto& sprite : sprites) sprite->Render();
    };

    // The same draws by hand, per sprite only the matrix and the colour.
    std::vector<glm::mat4> matrices;
    for (int i = 0; i < kSprites; ++i) {
        const glm::vec3 at(float(i * 13 % (kWidth - kSpriteSize)), float(i * 7 % (kHeight - kSpriteSize)), 0.f);
        matrices.push_back(glm::scale(glm::translate(pixels, at), glm::vec3(kSpriteSize, kSpriteSize, 1.f)));
    }
    const bench::BareQuadLoop bare(
        sprites.front()->GetAbstractState().GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo()->texture,
        std::move(matrices));
    const auto [engineMs, bareMs, engineCpuMs, bareCpuMs] =
        bench::FastestTurns(*gl, kTurns, kFramesPerTurn, engineFrame, [&] { bare.DrawFrame(); });

    std::printf("%d sprites of %d x %d pixels, %d turns of %d frames each (the fastest counts)\n", kSprites,
                kSpriteSize, kSpriteSize, kTurns, kFramesPerTurn);
    std::printf("sprite buffer: %.2f ms a frame (%.0f sprites/ms)\n", engineMs, kSprites / engineMs);
    std::printf("bare loop:     %.2f ms a frame (%.0f sprites/ms)\n", bareMs, kSprites / bareMs);
    std::printf("ratio: %.2f (CPU %.2f)\n", engineMs / bareMs, engineCpuMs / bareCpuMs);
    return 0;
}
