#pragma once

#include <optional>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Sprite/TileChar/NTileChar.h"
#include "80.Obj/Sprite/TileSprite/NTileSprite.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"

namespace tdl::test {

// Tile images and characters on the image commands' project, with a sheet of 128 x 256
// pixels (4 x 8 frames of 32 x 32) and one of 22 x 22.
class TileObjectTest : public ImageCommandTest {
protected:
    using Size = CoreMath::Vector2<int>;

    void SetUp() override {
        ImageCommandTest::SetUp();
        Image("sheet.png", 128, 256, kRed);
        Image("odd.png", 22, 22, kBlue);
    }

    // The walk area's tiles; nothing for no walk area.
    static void WalkArea(std::optional<Size> tile) { CPathfinderMgr::GetInstance().SetWalkAreaTileSizeForTest(tile); }
    static void WalkSpeed(float ms) { CoreHelper::SysVars().default_walk_speed_ms_per_unit.pushCurVal() = ms; }

    // A tile walk along x (or y) from `from` to `to` pixels over `ms`, started in the screen
    // space of that name.
    static bool Walk(NObj& obj, TweenType type, float from, float to, double ms, const tstring& screenspace = {}) {
        TweenInfo tween(&obj, type, TweenMethod::Linear, {TweenInfo::DurationType::total_time_ms, ms, false}, {from},
                        {to}, false);
        tween.screenspace_name = screenspace;
        return obj.GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTweenCtrl>().PushTween(tween);
    }
};

}  // namespace tdl::test
