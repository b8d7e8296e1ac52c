#include "support/SceneStandIn.h"

#include "00.Core/CoreMgrSceneSide.h"

namespace tdl::test {

namespace {

class StandInSide : public CoreMgrSceneSide {
public:
    explicit StandInSide(SceneStandIn::Answers answers) : _answers(answers) {}

    double UpdateDeltaMs() override {
        return _answers.updateMs ? *_answers.updateMs : CoreMgrSceneSide::UpdateDeltaMs();
    }
    double RenderDeltaMs() override {
        return _answers.renderMs ? *_answers.renderMs : CoreMgrSceneSide::RenderDeltaMs();
    }
    CoreMath::Vector2<float> PointerPosition() override {
        return _answers.pointer ? *_answers.pointer : CoreMgrSceneSide::PointerPosition();
    }
    std::optional<CoreMath::Matrix4> ViewProjection(int relationship) override {
        // A given matrix answers for whichever relationship is asked.
        return _answers.viewProjection ? *_answers.viewProjection : CoreMgrSceneSide::ViewProjection(relationship);
    }

private:
    SceneStandIn::Answers _answers;
};

}  // namespace

SceneStandIn::SceneStandIn(Answers answers) : _scope(std::make_unique<StandInSide>(answers)) {}

}  // namespace tdl::test
