#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreMgrUiSide.h"
#include "00.Core/InputReport.h"
#include "80.Obj/UI/Button/NButton.h"
#include "81.Components/Clickable/CClickable.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "SaveTestBase.h"
#include "support/ImageFiles.h"
#include "support/SceneStandIn.h"
#include "support/ScopedSide.h"

namespace tdl::test {

// The core's UI side that notes each sound a button starts as "<object> <file>" before it
// plays it.
class SoundNotingSide : public CoreMgrUiSide {
public:
    explicit SoundNotingSide(std::vector<std::wstring>& sounds) : _sounds(sounds) {}
    void PlaySound(const tstring& source, const tstring& objectName, const tstring& file) override {
        _sounds.push_back(objectName + L" " + file);
        CoreMgrUiSide::PlaySound(source, objectName, file);
    }

private:
    std::vector<std::wstring>& _sounds;
};

// The UI commands in play mode on a 64 x 48 game with images of 16 x 8 pixels for the
// pointer states of buttons ("up", "over", "down", "hl"), the pointer and the left button
// reported by the host, and the sounds buttons start recorded as "<object> <file>".
class UICommandTest : public SaveTest {
protected:
    using Rgba = std::array<std::uint8_t, 4>;

    void SetUp() override {
        for (const auto& [name, colour] : {std::pair{"up.png", Rgba{255, 0, 0, 255}},
                                           {"over.png", Rgba{0, 255, 0, 255}},
                                           {"down.png", Rgba{0, 0, 255, 255}},
                                           {"hl.png", Rgba{255, 255, 255, 255}}}) {
            Image(name, kButtonWidth, kButtonHeight, colour);
        }
        SaveTest::SetUp();
        RecordSounds();
    }
    void TearDown() override {
        soundNoting.reset();
        pointerStandIn.reset();
    }

    // Data/Images/<name>: one colour.
    void Image(const std::string& name, int width, int height, Rgba colour) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), colour.begin(), colour.end());
        project.Write("Data/Images/" + name, Png8(width, height, 4, pixels));
    }

    void RecordSounds() { soundNoting.emplace(std::make_unique<SoundNotingSide>(sounds)); }

    // The pointer reported at window (x, y) before the next frame; the window is the game.
    void Pointer(int x, int y) { runner->Host().Input().Queue(InputReport::PointerPosition({x, y})); }
    void LeftButton(bool released) { runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", released)); }
    void Frame(int frames = 1) { runner->StepFrames(frames); }

    // A line, its result and the messages the log must hold after it.
    struct LineCase {
        const char* name;
        const wchar_t* line;
        CommandResult result;
        std::vector<std::wstring> messages;
    };
    void ExpectLines(const std::vector<LineCase>& cases) {
        for (const LineCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Run(c.line), c.result);
            EXPECT_THAT(Messages(), testing::IsSupersetOf(c.messages));
        }
    }

    // The pointer the objects see, placed at (x, y) in game coordinates.
    void PlacePointer(float x, float y) {
        if (!pointerStandIn) pointerStandIn.emplace(SceneStandIn::Answers{.pointer = &placedPointer});
        placedPointer = {x, y};
    }
    // The button's hit test with the pointer placed at (x, y).
    bool HitAt(NButton& button, float x, float y) {
        PlacePointer(x, y);
        return button.HitTest();
    }

    static NButton* Button(const wchar_t* name) { return dynamic_cast<NButton*>(getObjWithName(name).get()); }
    static tstring ImageOf(const wchar_t* name) {
        return Button(name)->GetState().GetComponent<CSpriteAnimationCtrl>().GetAnimName();
    }
    static CClickable& ClickableOf(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CClickable>();
    }

    static constexpr int kButtonWidth = 16;
    static constexpr int kButtonHeight = 8;
    std::vector<std::wstring> sounds;
    std::optional<ScopedSide<UiSide>> soundNoting;
    CoreMath::Vector2<float> placedPointer;
    std::optional<SceneStandIn> pointerStandIn;
};

}  // namespace tdl::test
