#pragma once

#include <functional>
#include <memory>

#include "00.Core/VNState/UIBasicRes.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NObj;
class NTextbox;

// What the backlog asks of the layers above it. Left empty: no voice button is made, and
// objects are added to nothing.
struct BacklogHooks {
    // The voice button of a view row: a button bound to the voice shown on that row, in
    // the text box's screen space and camera relationship, one layer above it. Left empty,
    // a view has its rows but no buttons.
    std::function<std::shared_ptr<NObj>(const tstring& name, const UIBasicRes& resources, int row, NTextbox& textbox)>
        createVoiceButton;
    // Adds the object under the root, now or, while the object manager is locked, from the
    // event queue; false when it was refused at once.
    std::function<bool(const std::shared_ptr<NObj>& obj)> addToScene;
    // Lets the current parser go on unless it waits for the reader.
    std::function<void()> continueParser;

    // The process-wide hooks; core thread only.
    static BacklogHooks& Installed();
};

}  // namespace tdl
