#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "00.Core/VNState/SysSettingEnums.h"
#include "00.Core/VNState/UIBasicRes.h"
#include "80.Obj/00/LineTrackVar.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/VarParserMgr/VNVarTable.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Math/Vector3.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tdl {

class NShader;
class NTextbox;

// Whether a save of the system settings also writes the global variables into the global
// document. A save does; the copy a load keeps of the running game, to go back to should
// the load fail, must not: the load reads the global variables from that document, as it
// holds them, not as the game had them in memory.
enum class GlobalVarsRecord : std::uint8_t { record, leave };

// The running game's system settings, one record per story-state snapshot. Nearly every
// member is line-tracked, so that trimming to the current line (once per frame) rolls every
// setting back together with the objects; the five plain members change only by assignment
// and come back only with a whole snapshot. Members are written at the current line through
// pushCurVal() and read through getCurVal(true). Construction and trimming walk the members
// in declaration order, which is also the order the save keys are documented in.
class SysVars {
public:
    // One screen space; the last entry of the stack is the current one.
    struct ScreenSpaceInfo {
        tstring name;
        std::int32_t source_parser_unique_id = -1;  // the parser that opened it; -1 none
        bool can_ignore_on_return_to_main = true;   // popped by a return to the main script
        tstring created_at;                         // script location of its creation

        friend bool operator==(const ScreenSpaceInfo&, const ScreenSpaceInfo&) = default;
    };

    // A filter by squared distance from a named object.
    struct DistanceFilterObj {
        tstring name;
        std::int32_t distance_squared = 0;
        bool includes_z = false;

        // Whether `point` lies farther from `centre` in x and y than the filter allows. The
        // differences are taken in single precision, their squares and sum in double, where the
        // squares of far-apart positions still fit; any stored bound counts, negative included.
        bool IsBeyond(const CoreMath::Vector3<float>& centre, const CoreMath::Vector3<float>& point) const;

        friend bool operator==(const DistanceFilterObj&, const DistanceFilterObj&) = default;
    };

    // A shader given to every object whose layer lies in [layer_min, layer_max]; none without one.
    struct AutoShader {
        std::int32_t layer_min = -1;
        std::int32_t layer_max = -1;
        std::shared_ptr<NShader> shader;  // shared by copies of the snapshot

        friend bool operator==(const AutoShader&, const AutoShader&) = default;
    };

    // A mask given to every object when it is added to the scene.
    struct AutoApplyMask {
        bool use = false;
        tstring mask_name;
        bool mask_inverse = false;

        friend bool operator==(const AutoApplyMask&, const AutoApplyMask&) = default;
    };

    // When playing voices stop: 0 faded at continueRead, 2 faded when a new voice starts,
    // other values at neither.
    struct VoicePlayConfig {
        std::uint8_t method = 0;
        std::int32_t fadeout_ms = 0;

        friend bool operator==(const VoicePlayConfig&, const VoicePlayConfig&) = default;
    };

    // Screen-space name to the range the picking manager filters clickable callbacks with.
    using TouchFilterRangeStates = std::unordered_map<tstring, std::int32_t>;

    struct ButtonWaitGroup {
        tstring prefix;  // the same text as its key
        bool one_clicked = false;
        std::unordered_set<tstring> names;

        friend bool operator==(const ButtonWaitGroup&, const ButtonWaitGroup&) = default;
    };
    using ButtonWaitGroupStates = std::unordered_map<tstring, ButtonWaitGroup>;

    struct KeyTriggerInfo {
        tstring trigger_function;  // the command line to run; empty counts as none
        tstring created_at;
        std::uint64_t trigger_function_macros_seen = 0;  // the latest line macro when it was bound

        friend bool operator==(const KeyTriggerInfo&, const KeyTriggerInfo&) = default;
    };
    // Screen-space name, then engine key name, then key state (0 down, 2 pressed, 3 up).
    using KeyTriggerMap =
        std::unordered_map<tstring, std::unordered_map<tstring, std::unordered_map<std::uint8_t, KeyTriggerInfo>>>;

    struct MacroInfo {
        tstring result;
        tstring created_at;
        // A line macro's place in the order they are defined (LineMacroOrder); 0 in a save
        // written before line macros had one.
        std::uint64_t order = 0;

        friend bool operator==(const MacroInfo&, const MacroInfo&) = default;
    };
    using MacroRes = std::unordered_map<tstring, MacroInfo>;

    struct AnimResInfo {
        std::int32_t type = 0;        // which command defined it: 0 file list, 1 generated names, 2 sheet
        std::vector<tstring> tokens;  // the definition
        bool cacheLight = false;

        friend bool operator==(const AnimResInfo&, const AnimResInfo&) = default;
    };
    using AnimResCache = std::unordered_map<tstring, AnimResInfo>;

    // Texture path to the tokens it was created from, so that it can be made again.
    using CustomTextures = std::unordered_map<tstring, std::vector<tstring>>;

    struct VoiceAutoInfo {
        tstring format;
        std::int32_t next_number = 0;
        tstring volume_var;
        tstring volume_on_var;

        friend bool operator==(const VoiceAutoInfo&, const VoiceAutoInfo&) = default;
    };
    using VoiceAutoRes = std::unordered_map<tstring, VoiceAutoInfo>;

    // The command line an event runs, and the latest line macro when it was set.
    struct EventCommand {
        tstring cmd;
        std::uint64_t cmd_macros_seen = 0;

        friend bool operator==(const EventCommand&, const EventCommand&) = default;
    };
    // Event name, then trigger kind (1 "after"), to the command line run when it is raised.
    using Events = std::unordered_map<tstring, std::unordered_map<std::int32_t, EventCommand>>;

    using UserVars = VNVarTable;

    SysVars();

    // Copies every member with its whole history; only the automatic shader is shared.
    // The copies and the destructor are compiled once, in SysVars.cpp: together they
    // instantiate every member's history, which costs seconds in each file that would.
    SysVars(const SysVars&);
    SysVars& operator=(const SysVars&);
    ~SysVars();

    // Trims every line-tracked member to the current line, drops what belongs to screen spaces
    // no longer open, and mirrors three settings into script variables.
    void trimAllToCurLine();
    // Adds the variables of the global document's "GlobalVars" to the table (its newest entry,
    // so they outlive every trim); a name already there is logged and kept. False, after a
    // failed check, at a variable without value. Memory running out on the way throws
    // std::bad_alloc with none of them added.
    bool LoadGlobalVars(const pugi::xml_document& globalDoc);
    // The same for the variables "GlobalVars" lists, as they were when it was written.
    bool LoadGlobalVars(const VNVarList& recorded);

    // Appends a "SysVars" element under `parent` with the current value of every saved
    // member (trimmed to the current line first), then has the global variables written
    // unless told to leave them. False, after a failed check, when a data variable cannot be
    // written; the global variables are written all the same.
    bool SaveToData(pugi::xml_node parent, GlobalVarsRecord globals = GlobalVarsRecord::record);
    // A new record from the "SysVars" element under `parent`, each member's value at the
    // current line; an attribute that is absent reads as 0, false or empty, not as the
    // member's default. Null, after a failed check, when the element is missing or malformed.
    static std::shared_ptr<SysVars> CreateFromData(const pugi::xml_node& parent);
    // As CreateFromData, for a slot about to replace the game: a variable that cannot be
    // read refuses the record (null) and is named in `unreadable` (empty text when it has no
    // name). The variables are read first and once, so a refused slot costs no more.
    static std::shared_ptr<SysVars> CreateFromSlot(const pugi::xml_node& parent, std::optional<tstring>& unreadable);

    tstring GetCurBacklogUseTextboxName();
    // The current screen space (the innermost open one) at the current line, trimmed to it
    // first when asked; null when none is open.
    const ScreenSpaceInfo* TopScreenSpace(bool trim);
    // Its name; empty when none is open.
    tstring TopScreenSpaceName(bool trim);
    tstring GetCurUseTextareaName();
    // The text or textbox object named by curUseTextareaName; empty when there is none (an
    // object of another kind under that name is logged by the search).
    std::shared_ptr<NTextbox> GetCurUseTextarea();

    // Sets the defaults of a fixed list of members at the current line; always true.
    bool SetDefaultsAtCurLine();
    // The settings half of the system-state reset (ResetToDefaultSystemState): another fixed
    // list of members gets its defaults at the current line; rendering is left as it is.
    void SetSystemResetDefaultsAtCurLine();

    TextReadMethod sysTextReadMethod = TextReadMethod::normal;  // plain; mirrored to "vn_sysTextReadMethod"
    std::uint8_t sysTextSkipMethod = 1;                         // plain; 0 skip all, 1 only read text
    LineTrackVar<tstring> title_suffix;
    LineTrackVar<NFilepath> sysMsgboxScript;
    LineTrackVar<bool> errorOnNoCommandMatch{true};
    LineTrackVar<bool> errorOnSameLayerObjects{false};
    LineTrackVar<std::int32_t> mouseCursorAutoHide_ms{0};
    LineTrackVar<std::uint64_t> releaseUnusedMemoryAutoBound{0};  // bytes
    LineTrackVar<CoreMath::Colour> windowClearColour{CoreMath::Colour::Black};
    LineTrackVar<CoreMath::Colour> clear{CoreMath::Colour::Black};
    LineTrackVar<bool> allow_render{true};
    LineTrackVar<bool> use_depth_test{true};
    LineTrackVar<bool> object_sort_by_camera_z{false};
    LineTrackVar<bool> object_sort_on_camera_to_front{false};
    LineTrackVar<std::int32_t> light_mode{0};
    LineTrackVar<DistanceFilterObj> render_filter_from_obj;
    LineTrackVar<AutoShader> shader_auto_applied;
    LineTrackVar<AutoApplyMask> autoApplyMask;
    LineTrackVar<DistanceFilterObj> collision_filter_from_obj;
    LineTrackVar<bool> run_physics{true};
    LineTrackVar<std::int32_t> physics_entry_allowance{0};
    LineTrackVar<float> default_walk_speed_ms_per_unit{100.0f};
    LineTrackVar<std::list<ScreenSpaceInfo>> screenSpaceStack;
    LineTrackVar<std::int32_t> prevent_scripts_under_unique_id{-1};
    LineTrackVar<std::unordered_set<tstring>> scripts_to_prevent_load;
    LineTrackVar<KeyTriggerMap> keyTriggers;
    LineTrackVar<std::unordered_set<tstring>> input_locked_screenspaces;
    LineTrackVar<bool> keyTriggersActive{true};
    LineTrackVar<ButtonWaitGroupStates> btn_wait_group_prefixes;
    LineTrackVar<TouchFilterRangeStates> touchFilterRange;
    LineTrackVar<VoicePlayConfig> sysVoicePlayConfig;
    tstring lastVoiceFile;    // plain: the file of the voice last played, for voiceReplay
    tstring lastVoiceToken3;  // plain
    tstring lastVoiceToken4;  // plain
    LineTrackVar<VoiceAutoRes> voiceAutoRes;
    LineTrackVar<bool> bgmAutoContinue{true};
    LineTrackVar<bool> logAmplitude{false};
    LineTrackVar<ImageQuality> imageDefaultQuality{ImageQuality::smooth};
    LineTrackVar<CustomTextures> customTextures;
    LineTrackVar<AnimResCache> animResCache;
    LineTrackVar<UIBasicRes> resources;
    LineTrackVar<MacroRes> macros;
    LineTrackVar<MacroRes> commandMacros;
    LineTrackVar<MacroRes> stringMacros;
    // The number of the latest line macro defined (MacroInfo::order, LineMacroOrder). Not
    // line-tracked, nor reset with the settings: no number is handed out twice while a line
    // kept before it may still run.
    std::uint64_t latest_line_macro = 0;
    LineTrackVar<bool> backlog_showing{false};
    LineTrackVar<tstring> backlog_current_speaker;
    LineTrackVar<tstring> backlog_new_page_prefix;
    LineTrackVar<CoreMath::Vector2<int>> backlog_voice_button_offset;
    LineTrackVar<bool> backlog_overwrite_playing_voices{true};
    LineTrackVar<tstring> curBacklogUseTextboxName;
    LineTrackVar<tstring> curUseTextareaName;
    LineTrackVar<bool> textOverflowAutoWait{true};
    LineTrackVar<TextAutoWaitMethod> textAutoWait{TextAutoWaitMethod::none};
    LineTrackVar<bool> textAutoNewline{false};
    LineTrackVar<bool> restoreReadOnContinue{true};
    LineTrackVar<Events> events;
    LineTrackVar<SaveTextMethod> save_text_method{SaveTextMethod::line_breaks_to_spaces};
    LineTrackVar<tstring> noSaveRange;
    LineTrackVar<tstring> noSaveScreenshotRange;
    LineTrackVar<RollbackPointAutoAdd> rollbackPointAutoAddMethod{RollbackPointAutoAdd::none};
    LineTrackVar<std::int32_t> rollbackPointsMax{0};
    LineTrackVar<UserVars> userVars;
};

}  // namespace tdl
