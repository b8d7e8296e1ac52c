#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "00.Core/VNState/UIBasicRes.h"
#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/ScriptSide/WatchReport.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;

// The last pointer event a button reacted to. The numbers are what the reactions compare.
enum class BtnState : std::uint8_t {
    untouched = 0,
    touched = 1,
    pressed = 2,
    clicked = 3,
    highlighted = 5,
    not_set = 6,  // the history's default only
};

// What a click does besides the clickable's command line.
enum class ButtonTrigger : std::uint8_t {
    none = 0,
    backlog_voice_replay = 1,
    command = 2,
};

// A button's state at a script line: its picture components and clickable, its images and
// sounds, where it takes the pointer and the condition that highlights it.
class sButton : public NState_Abstract {
public:
    sButton();

    UIBasicRes resources;
    CoreMath::Rect<float> touchArea;                       // in the image's pixels, from its top-left
    std::optional<CoreMath::Rect<float>> touchAreaScreen;  // in screen coordinates, when set
    tstring highlightCondition;                            // an expression; empty for none
};

// A push button: an image per pointer state, a sound on entering and on pressing, a click
// command, wait groups whose first click freezes the others, the release of a parser
// waiting for a button and, for a backlog voice button, the replay of its voice line. The
// pointer state machine is the clickable's; this is what the button adds on its events.
class NButton : public StateObj<sButton> {
public:
    explicit NButton(const tstring& name);
    ~NButton() override;
    // Its clickable calls back into this button: a copy would answer its pointer for the
    // original.
    NButton(const NButton&) = delete;
    NButton& operator=(const NButton&) = delete;

    // A button showing `resources`' untouched image, sized and hit-tested to it; none when
    // the untouched, touched or clicked image cannot be loaded (the loader logged why).
    static std::shared_ptr<NButton> Create(const tstring& name, const UIBasicRes& resources);
    // A button from its saved "obj" element; none after a failed check.
    static std::shared_ptr<NButton> CreateFromData(const pugi::xml_node& obj_node);

    // Hooks the button into its clickable and shows the state the pointer gives it now.
    // After the fields are filled, before the button joins the scene.
    void BindClickable();
    void SetBacklogVoiceIdx(int index) { backlog_voice_idx = index; }
    bool HitTest();
    // The reaction to a clickable event (0 exit, 1 touch start, 2 pressed, 3 clicked up)
    // or to the highlight (5); true when it recorded a new state.
    bool OnClickableEvent(BtnState kind);
    bool IsHighlighted();
    void SetStateImage(BtnState state);
    BtnState CurrentBtnState() { return btn_state.getCurVal(true); }

    void Update() override;
    void Render() override;
    void Release() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

    bool _ignore_trans = false;
    ButtonTrigger triggerType = ButtonTrigger::none;

private:
    bool BacklogHasVoiceLine();
    void ApplyClickToGroup(BtnState kind);
    void ReleaseButtonWait();
    void FollowBacklogVoiceLine();
    void ReplayBacklogVoice();
    // The prefix of the first group naming this button; empty when none does.
    tstring GroupOfName();

    LineTrackVar<BtnState> btn_state{BtnState::not_set};
    // The highlight condition is evaluated every frame: its faults are said once.
    WatchReport _highlight_report;
    int backlog_voice_idx = -1;
    std::shared_ptr<CSpriteBuffer> sprite_buffer;
};

}  // namespace tdl
