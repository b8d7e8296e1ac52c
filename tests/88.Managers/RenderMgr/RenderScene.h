#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "80.Obj/00/StateObj.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "Platform/Gl/RenderState.h"
#include "support/GlContext.h"
#include "support/SceneFixture.h"

namespace tdl::test {

class sDrawProbe : public NState_Abstract {};

// A scene object whose drawing appends its name to a trace.
class DrawProbe : public StateObj<sDrawProbe> {
public:
    DrawProbe(const tstring& name, std::vector<tstring>& trace)
        : StateObj<sDrawProbe>(NType::empty, name), _trace(trace) {}

    void Render() override {
        _trace.push_back(getName());
        if (onRender) onRender();
    }

    std::function<void()> onRender;

private:
    std::vector<tstring>& _trace;
};

// Where a probe stands: its position (x, y, r), the height of its bounds and how it is
// placed against the camera. Without a transform it has no place at all.
struct Place {
    float x = 0.f;
    float y = 0.f;
    float r = 0.f;
    float height = 0.f;
    CameraRelationship camera = CameraRelationship::camera_mode;
    bool transform = true;
};

// The managers on an empty project and the shared GL context; probes drawn through the
// render manager's scene pass.
class RenderSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    }
    // The scene pass leaves the depth test on; the tests after these share the context and
    // expect GL's defaults.
    void TearDown() override {
        if (gl) platform::gl::SetDepthTest(false);
        SceneTest::TearDown();
    }

    static CRenderMgr& Render() { return CRenderMgr::GetInstance(); }

    std::shared_ptr<DrawProbe> Made(const tstring& name, const Place& place) {
        auto probe = std::make_shared<DrawProbe>(name, trace);
        NState_Abstract& state = probe->GetAbstractState(NStateGetMethod::PUSH);
        state.EmplaceComponent<CRenderable>()->_camera_relationship = place.camera;
        if (place.transform) {
            CTransform* transform = state.EmplaceComponent<CTransform>();
            transform->SetXYR({place.x, place.y, place.r});
            transform->SetBounds({0.f, place.height, 0.f});
        }
        return probe;
    }
    // A probe under the scene root.
    std::shared_ptr<DrawProbe> Placed(const tstring& name, const Place& place) {
        auto probe = Made(name, place);
        EXPECT_TRUE(Objects().AddToEntities(probe));
        return probe;
    }

    // The names the scene pass draws, in order.
    std::vector<tstring> Drawn() {
        trace.clear();
        Render().RenderEntities();
        return trace;
    }

    GlContext* gl = nullptr;
    std::vector<tstring> trace;
};

}  // namespace tdl::test
