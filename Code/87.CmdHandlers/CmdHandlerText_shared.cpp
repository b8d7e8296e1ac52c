/*
 * Finds the boxes a text command acts on and turns its tokens into values for the handlers. They
 * take the boxes from TargetBoxes, call PushState on each before writing to it, and check a
 * token's kind before reading it with IntAt or TrueAt, which report no error themselves.
 */
#include "87.CmdHandlers/CmdHandlerText_shared.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands::TextShared {

namespace {
constexpr int kNameToken = 1;
const NTypeSet kTextKinds{NType::text, NType::textbox, NType::sysBacklogTextbox};
}  // namespace

Textboxes TargetBoxes(const ParseInfo& info, bool nameGiven) {
    Textboxes boxes;
    if (nameGiven) {
        for (const auto& obj : getObjsWithNameRegex(ScriptShared::EvalText(info.tokens[kNameToken]), true)) {
            // An object must pass two tests, a listed kind here and the NTextbox class below;
            // others the pattern matches are dropped silently.
            if (!kTextKinds.contains(obj->getNType())) continue;
            if (auto box = std::dynamic_pointer_cast<NTextbox>(obj)) boxes.push_back(std::move(box));
        }
        return boxes;
    }
    const tstring current = CoreHelper::SysVars().GetCurUseTextareaName();
    // With no current text area the list stays empty, and callers looping over it do nothing.
    if (current.empty()) return boxes;
    if (auto box = std::dynamic_pointer_cast<NTextbox>(getObjWithName(current));
        box && kTextKinds.contains(box->getNType())) {
        boxes.push_back(std::move(box));
    }
    return boxes;
}

void PushState(NTextbox& box) { box.GetState(NStateGetMethod::PUSH); }

std::optional<CommandResult> FetchFont(const ParseInfo& info, const tstring& font) {
    if (info.parse_type != ParseType::own_script) return std::nullopt;
    return CStreamLoadMgr::TriggerFetchResource_ForCommand(NFilepath::CreateFromScriptPath(L"Fonts/", font),
                                                           StreamLifetime::temporary, StreamDirectory::data);
}

bool CharacterSizeAccepted(std::int64_t size) {
    if (size >= Font::kMinCharacterSize && size <= Font::kMaxCharacterSize) return true;
    LogOrPrint(fmt::format(L"invalid char size: {}", size), LOG_ERROR);
    return false;
}

int IntAt(const ParseInfo& info, std::size_t index) {
    // A number past the integer range stands at its end rather than wrapping.
    const double value = NHelper::parseFloat(info.tokens[index]).value_or(0.f);
    // Both int limits are exact in a double, which a float could not offer for 2147483647. So
    // 3000000000 gives 2147483647, and -2.7 gives -2.
    constexpr auto kLowest = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto kHighest = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<int>(std::trunc(std::clamp(value, kLowest, kHighest)));
}

// Exact match only: anything else reads as false, hence the callers' check beforehand.
bool TrueAt(const ParseInfo& info, std::size_t index) { return info.tokens[index] == L"true"; }

}  // namespace tdl::NCommands::TextShared
