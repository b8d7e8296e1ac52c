#include "80.Obj/Text/Textbox/NTextbox.h"

#include "00.Core/CoreHelper.h"
#include "80.Obj/Text/Face/NFace.h"

namespace tdl {

namespace {
constexpr int kOpaque = 255;
}

NTextbox::NTextbox(const NType& type, const tstring& name, int width, int height) : StateObj<sTextbox>(type, name) {
    GetState().SetSize(width, height);
}

void NTextbox::FinishTextDisplay() {
    reveal_start_requested = false;
    reveal_running = false;
    sTextbox& state = GetState();
    // Seam: a main parser waiting for this box's display goes on here once the reveal is
    // part of the text box.
    if (!CoreHelper::CoreVars().gameplaymode || state.settings.read_transition_dest_alpha == kOpaque) return;
    const ReadTransition fade{state.settings.read_transition_dest_alpha,
                              static_cast<float>(state.settings.read_transition_ms), 0};
    const auto fadeLines = [&](sTextbox& box) {
        for (const auto& line : box.lines) {
            for (const auto& face : line) face->SetReadTransition(fade);
        }
    };
    fadeLines(state);
    for (auto& [start, ruby] : state.ruby_texts) {
        if (ruby.ruby_textbox) fadeLines(ruby.ruby_textbox->GetState());
    }
}

void NTextbox::OwnStates() {
    _objState._default.SetOwnerObj(this);
    for (auto& [line, state] : _objState._history) state.SetOwnerObj(this);
}

void NTextbox::RestartTextDisplay() {
    reveal_start_requested = true;
    reveal_start_index = 0;
}

}  // namespace tdl
