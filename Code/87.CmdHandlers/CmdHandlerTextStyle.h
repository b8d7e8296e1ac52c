#pragma once

#include <optional>

#include "81.Components/Colour/GradientColour.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the text style commands (CmdHandlerText_style.cpp). A box name may come
// before the values; it is a regular expression over the names of text boxes.
namespace tdl::NCommands {

// The colour argument of the text colour commands: [box] colour0 [stop% colour1].
struct TextColourArgument {
    bool named = false;
    GradientColour fill;
};
// None when colour0 is missing or unreadable.
std::optional<TextColourArgument> getGradientColourFromTokens(const ParseInfo& info);

CommandResult Execute_textAlignment(const ParseInfo& info);
CommandResult Execute_textAutoIndent(const ParseInfo& info);
CommandResult Execute_textBold(const ParseInfo& info);
CommandResult Execute_textColour(const ParseInfo& info);
CommandResult Execute_textColourSkippable(const ParseInfo& info);
CommandResult Execute_textDir(const ParseInfo& info);
CommandResult Execute_textDisallowEnd(const ParseInfo& info);
CommandResult Execute_textDisallowStart(const ParseInfo& info);
CommandResult Execute_textExtraSpacing(const ParseInfo& info);
CommandResult Execute_textFlowEffect(const ParseInfo& info);
CommandResult Execute_textFont(const ParseInfo& info);
CommandResult Execute_textIndent(const ParseInfo& info);
// textItalic, textStrike and textUnderline: 13 whatever their arguments.
CommandResult Execute_textNotImplemented(const ParseInfo& info);
CommandResult Execute_textLineSize(const ParseInfo& info);
CommandResult Execute_textShadow(const ParseInfo& info);
CommandResult Execute_textSize(const ParseInfo& info);
CommandResult Execute_textWaitIcon(const ParseInfo& info);
CommandResult Execute_textWordWrap(const ParseInfo& info);

}  // namespace tdl::NCommands
