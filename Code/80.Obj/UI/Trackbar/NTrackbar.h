#pragma once

#include <memory>

#include "00.Core/VNState/UIBasicRes.h"
#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "90.Utility/Math/Vector2.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NSprite;

// A trackbar's state at a script line: where the track runs, the variable it is bound to
// and the ball's images and sounds.
class sTrackbar : public NState_Abstract {
public:
    sTrackbar();

    UIBasicRes resources;
    CoreMath::Vector2<int> position_range{-1, -1};  // the track's start and end along its axis
    bool is_horizontal = true;
    tstring trackVarName;                  // the bound variable, or "vn_backlog_pos"
    CoreMath::Vector2<int> trackVarRange;  // the values at the track's start and end
    bool ignore_transparent_pixels = false;
};

// A slider: a ball dragged along a straight track writes a number variable, and every frame
// the ball is placed from that variable, so a script that changes it moves the ball too. It
// draws nothing but its ball, which it owns alone.
class NTrackbar : public StateObj<sTrackbar> {
public:
    explicit NTrackbar(const tstring& name);
    ~NTrackbar() override;
    // Its clickable calls back into this trackbar: a copy would answer its pointer for the
    // original.
    NTrackbar(const NTrackbar&) = delete;
    NTrackbar& operator=(const NTrackbar&) = delete;

    // None when the variable holds no number (logged) or the ball's image does not load.
    static std::shared_ptr<NTrackbar> Create(const tstring& name, int x, int y, int r, bool is_horizontal, int length,
                                             const tstring& trackVarName, int rangeStart, int rangeEnd,
                                             const UIBasicRes& resources, int cameraRelationship);
    // A trackbar from its saved "obj" element; none after a failed check or a failed Init.
    static std::shared_ptr<NTrackbar> CreateFromData(const pugi::xml_node& obj_node);

    // Builds the ball and binds the clickable of a trackbar whose state is filled.
    bool Init();
    bool CheckTrackVar();
    void SetIgnoreTransparentPixels(bool ignore);
    // Shows the ball image (and starts the sound) of clickable state 0 to 4.
    bool UpdateClickableState(int state);
    // The value under the pointer into the variable.
    void setTrackballVal();
    // The ball placed from the variable's value.
    bool UpdateTrackballVal();
    bool BallHitTest();
    NSprite* Ball() { return _trackball.get(); }

    void Update() override;
    void Render() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

private:
    std::shared_ptr<NSprite> _trackball;
};

}  // namespace tdl
