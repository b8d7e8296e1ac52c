/*
 * Turns a parser state into text through one table of numbers and names, either as the bare name
 * or with the type's name around it.
 */
#include "88.Managers/ParserMgr/ParserState.h"

namespace tdl {

namespace {

// The numbers repeat the enum's values by hand, so a state added or renumbered there needs the
// same change here. 7, 8 and 27 have no row.
constexpr EnumName kNames[] = {
    {0, "FORBID_READ"},
    {1, "PARSE_CONT"},
    {2, "PARSE_FIN"},
    {3, "PARSE_SCRIPT_FIN"},
    {4, "PARSE_FIN_MAYBE_INFINITE_LOOP"},
    {5, "PARSE_CUT_TEXT_OVERFLOW"},
    {6, "TRY_WAIT_CMDFIN"},
    {9, "WAIT_TIME"},
    {10, "WAIT_CMDFIN"},
    {11, "WAIT_EXTERNAL_SCRIPT_FINISH"},
    {12, "WAIT_BTNSEL"},
    {13, "WAIT_TWEEN_FINISH"},
    {14, "WAIT_ANIMATION_FINISH"},
    {15, "WAIT_OBJECT_DESTRUCTION"},
    {16, "WAIT_MSGBOXSEL"},
    {17, "WAIT_TEXTDISPLAYFIN"},
    {18, "WAIT_MOVIEFIN"},
    {19, "WAIT_MOVIEFIN_FREE"},
    {20, "WAIT_TEXTINPUT"},
    {21, "WAIT_CORE_UPDATE"},
    {22, "WAIT_ASYNC_RESOURCE_FETCH"},
    {23, "WAIT_THREADED_RESOURCE_FETCH"},
    {24, "WAIT_PREVENTCONTINUEREAD"},
    {25, "WAIT_PARSE_EVENT"},
    {26, "WAIT_STATE_UPDATE"},
    {28, "PARALLEL_SCRIPT_YIELD"},
    {29, "ENGINE_STATE_YIELD"},
};

}  // namespace

// A scoped enum does not convert to a number by itself, hence the cast.
std::string_view ParserStateName(ParserState state) { return FindEnumName(kNames, static_cast<std::int64_t>(state)); }

std::string ToString(ParserState state) { return EnumText("ParserState", kNames, static_cast<std::int64_t>(state)); }

}  // namespace tdl
