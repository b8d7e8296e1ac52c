/*
 * Puts empty objects into the object manager by name and lets a test push tweens onto them. The
 * usual path is to create an object with Empty, build a TweenInfo aimed at it with Tween, and hand
 * both to Push, which reaches the object's tween component through its state. Transform and Colour
 * give direct access to the components whose values such tweens work on.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "90.Utility/Math/ColourHSL.h"
#include "TweenTestBase.h"

namespace tdl::test {

// Tweens on empty objects under the scene root, stepped by the frames (16 ms each).
class TweenObjectTest : public TweenTestBase {
protected:
    static std::shared_ptr<NEmpty> Empty(const std::wstring& name) {
        auto obj = NEmpty::Create(name);
        // A refused registration marks the test as failed, but the object is still returned and
        // the test goes on.
        EXPECT_TRUE(CObjMgr::GetInstance().AddToEntities(obj));
        return obj;
    }
    static CTweenCtrl& Ctrl(NObj& obj) {
        return obj.GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTweenCtrl>();
    }
    static CTransform& Transform(NObj& obj) { return obj.GetAbstractState().GetComponent<CTransform>(); }
    static CColour& Colour(NObj& obj) { return obj.GetAbstractState().GetComponent<CColour>(); }

    // A tween of `ms` milliseconds on the object.
    static TweenInfo Tween(NObj& obj, TweenType type, std::vector<float> from, std::vector<float> to, double ms,
                           TweenMethod method = TweenMethod::Linear, bool kill = false) {
        // The time is given as a total for the whole tween, not per step.
        return TweenInfo(&obj, type, method, {TweenInfo::DurationType::total_time_ms, ms, false}, std::move(from),
                         std::move(to), kill);
    }
    static bool Push(NObj& obj, TweenInfo tween) { return Ctrl(obj).PushTween(tween); }
};

}  // namespace tdl::test
