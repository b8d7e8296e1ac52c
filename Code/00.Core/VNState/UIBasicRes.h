#pragma once

#include <cstdint>
#include <optional>

#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

enum class CommandResult : std::int32_t;

// The default images and sounds of UI elements (buttons, trackbars, the backlog's controls)
// for their pointer states. Empty names mean none.
struct UIBasicRes {
    tstring image_untouched;
    tstring image_touched;
    tstring image_clicked;
    tstring sound_touched;
    tstring sound_clicked;
    tstring image_highlighted;
    tstring image_disabled;

    // The child element "UIBasicRes" of `node`; none when it is missing. A missing
    // attribute reads as an empty name.
    static std::optional<UIBasicRes> InitFromData(const pugi::xml_node& node);
    // Appends the element "UIBasicRes" with all seven names, empty ones too.
    static void SaveToData(pugi::xml_node& node, const UIBasicRes& resources);
    // A copy whose empty images are filled from the others, when an untouched image is set:
    // touched from untouched, clicked from touched, highlighted from clicked, disabled from
    // untouched. Sounds are never filled.
    static UIBasicRes CopyWithFallbacks(const UIBasicRes& resources);
    // Starts the background loading of the images, then the sounds, for a command handler:
    // none when every file is ready or needs no fetch, else the first file's result (19
    // while it loads, 12 when it failed). Built with the resource pools
    // (ResourceMgrs/UIBasicRes_fetch.cpp).
    static std::optional<CommandResult> TriggerFetchResources(const UIBasicRes& resources);

    friend bool operator==(const UIBasicRes&, const UIBasicRes&) = default;
};

}  // namespace tdl
