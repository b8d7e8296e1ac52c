/*
 * Turns the example lines of the command reference into one test case each. A case looks up its
 * entry's heading in a table of setups, joins setup and example into a script, writes it into a
 * fresh project with the shared files, plays it and compares the collected errors with the
 * expected answer. The file contents and the saved PATH belong to the suite, while the project
 * belongs to the case. A separate test compares the reference with the parsed examples and the
 * table of setups, so that none of them drifts from the others.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "87.CmdHandlers/MapCommandTest.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Media/Image.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"
#include "support/GlbBuilder.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ScriptRunner.h"
#include "support/SoundFiles.h"
#include "support/TempProject.h"
#include "support/VideoFiles.h"

// Every entry of docs/commands.md ends with an example line. Each is played here, after the
// lines that make what it acts on, in a small project that holds every file the examples
// name and the command file of the guide's worked example: an author who copies an example
// into a game begun from it gets no error. An error is what the log writes as
// one (the player's "[error]" blocks, a window's error box) or a failed check; warnings and
// information lines are not errors. An example whose entry says that the command answers
// with an error (a command this engine does not implement or keeps only for old scripts,
// SystemError) names that message here, and then logs it and nothing else. An example that
// an engine fault makes log an error names the fault and is skipped while it logs one.

namespace tdl::test {
namespace {

const std::string kReference = std::string(TDL_SOURCE_DIR) + "/docs/commands.md";

// The parameter of one test case. The entry name is also the key into Preparations(), so it has to
// match the heading exactly.
struct Example {
    std::string entry;  // the heading's name
    std::string line;   // the example, as the entry writes it
    // Counted from 1. It points a failure message at the reference and keeps the case names
    // unique.
    int docLine = 0;
};

// googletest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Example. Without it a failing case would print its parameter as raw bytes.
void PrintTo(const Example& example, std::ostream* out) { *out << example.entry << ": `" << example.line << "`"; }

// The example lines of the reference: "Example: `...`" under each "### `name`" heading.
std::vector<Example> ReadExamples() {
    std::vector<Example> examples;
    // If the file cannot be opened, the first getline fails and the list stays empty. The last
    // test of the suite reports that case.
    std::ifstream in(kReference);
    std::string entry;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (const std::optional<std::string> name = EntryHeadingName(text)) {
            // The name holds until the next heading, so two example lines under one heading give
            // two examples with the same entry, which the counting test rejects.
            entry = *name;
        } else if (text.rfind("Example: `", 0) == 0 && text.size() > 11 && text.back() == '`') {
            // The prefix with its opening backtick is 10 characters long and the closing backtick
            // is one more. A line of 17 characters that quotes "wait 5" gives substr(10, 6), just
            // the command. The size check above leaves out an example with nothing between the
            // backticks.
            examples.push_back({entry, text.substr(10, text.size() - 11), number});
        }
    }
    return examples;
}

// What the lines before an example make, by the names the examples use.
constexpr const char* kBox = "textbox msg 40 270 10 560 70 NotoSans.ttf 22\nuseTextbox msg\n";
constexpr const char* kTitle = "text title 40 40 10 NotoSans.ttf 48 \"Chapter One\"\n";
constexpr const char* kHero = "cg hero pic.png 100 100 5\n";
constexpr const char* kAlice = "cg alice pic.png 400 80 5\n";
constexpr const char* kCube = "model cube cube.glb 640 360 10\n";
constexpr const char* kBgm = "bgm theme.ogg repeat\n";
constexpr const char* kMovie = "movie op opening.mpg 640 360 50\n";
// The walk area town_ground joins the tilemap's name to the "ground" layer that ExampleFiles
// writes into town.json, so a change to either name has to be made in both places.
constexpr const char* kMap = "tilemap town town.json 0 0 0 1\nwalkArea town_ground\n";
// Goes after kMap, whose walk area it relies on. The 32 and 48 are the frame size of
// hero_sheet.png: 128 x 384 pixels make four columns and eight rows.
constexpr const char* kTileHero = "walkAreaTileChar hero heroes hero_sheet.png 32 48 3 5 3 0 -12 down\n";
// The button's action jumps to the bookmark start, so the setups that use this line also add that
// bookmark after the example.
constexpr const char* kButton = "button b_start start.png start_on.png start_down.png 540 400 20 jump start\n";
constexpr const char* kSnow = "particleMaker snow flake.png 640 -20 50 3000 6000 80\n";
// The variable is set before the save, so that slot 1 holds it when the tdSave examples ask for
// it.
constexpr const char* kSlot1 = "datavar chapter = 1\nsave 1 320 180\n";
// Needs the object hero first, so its users put kHero before it. The prefix st_ and the state idle
// match the bookmark st_idle in hero_ai.txt.
constexpr const char* kStateLoop = "stateLoop hero hero_ai.txt st_ idle\n";

// Returns a std::string, so it can be joined with + to the constants above. Two of those constants
// are plain pointers and cannot be added to each other, which is why the table wraps the first one
// in std::string.
std::string Cg(const char* name) { return std::string("cg ") + name + " pic.png 100 100 5\n"; }

// The lines an example needs before it (and bookmarks it jumps to, after it), and the error
// its entry says it answers with. An example of a command that ends a script above the main
// one runs in a script that the main script starts.
struct Preparation {
    // Whole script lines, each with its own line break, because the example is appended directly
    // behind them. For elseif they set score to 6 and test for 10 or more, so the first condition
    // fails and the example's own condition is reached.
    std::string before;
    // Holds the bookmarks an example may jump to, or the "~" line that closes a dialogue text the
    // example opens.
    std::string after = {};
    // A part of the expected error text, compared as a substring. Null means that the example must
    // log no error at all.
    const char* answers = nullptr;
    bool inCalledScript = false;
};

// The key is the heading name, and an entry without a row runs on its own. The braces fill the
// fields in their declared order, so an empty pair skips one: the row for script_fin leaves both
// texts empty and sets only the last flag. A std::map keeps one row for each key, so a second row
// for the same entry would be dropped without a message.
const std::map<std::string, Preparation>& Preparations() {
    static const std::map<std::string, Preparation> setups = {
        // scripts and flow
        {"wait", {Cg("bg1") + Cg("chara")}},
        {"screenSpaceOverwrite", {"screenSpaceStart pause_menu\n"}},
        {"screenSpaceFin", {"screenSpaceStart pause_menu\n"}},
        {"script_fin", {{}, {}, nullptr, true}},
        {"script_fin_return_to_main", {{}, {}, nullptr, true}},
        {"scriptAllow", {"scriptPrevent Scripts/Events/\n"}},
        {"lua", {"var name = \"Alex\"\n"}},
        // variables and conditions
        {"var", {"var count = 0\n"}},
        {"globalvar", {"globalvar ending_seen = tdCreateVarList(3, false)\n"}},
        {"eraseVars", {"var tmp_a = 1\n"}},
        {"if", {"datavar score = 12\n", "bookmark good_end\nbookmark bad_end\n"}},
        {"elseif", {"datavar score = 6\nif (score >= 10) jump good_end\n", "bookmark normal_end\nbookmark good_end\n"}},
        {"else", {"datavar score = 2\nif (score >= 10) jump good_end\n", "bookmark bad_end\nbookmark good_end\n"}},
        {"varChecker", {"temp_globalvar hp = 10\n"}},
        {"varChange", {"datavar gauge = 0\n"}},
        {"clearVarContents", {"var x = tdCreateVarList(2, 0)\n", {}, "Command: clearVarContents is deprecated."}},
        // dialogue and text
        {"\"", {std::string(kBox) + "datavar player_name = \"Alex\"\n", "~\n"}},
        {"-\"", {std::string(kBox) + "\"It was late.\n~\n", "~\n"}},
        {"useTextbox", {kBox}},
        {"textClear", {kBox}},
        {"textPop", {kBox}},
        {"textRedisplay", {kBox}},
        {"textRepeat", {kBox}},
        {"textboxSkin", {kBox}},
        {"textWaitIcon", {kBox}},
        {"textFlowEffect", {kBox}},
        {"textFont", {kBox}},
        {"textSize", {kBox}},
        {"textLineSize", {kBox}},
        {"textColour", {kBox}},
        {"textColourSkippable", {kBox}},
        {"textBold", {kBox}},
        {"textItalic", {kBox, {}, "Command: textItalic is not_implemented."}},
        {"textUnderline", {kBox, {}, "Command: textUnderline is not_implemented."}},
        {"textStrike", {kBox, {}, "Command: textStrike is not_implemented."}},
        {"textShadow", {kBox}},
        {"textWordWrap", {kBox}},
        {"textAutoIndent", {kBox}},
        {"textIndent", {kBox}},
        {"textDisallowStart", {kBox}},
        {"textDisallowEnd", {kBox}},
        {"textExtraSpacing", {kBox}},
        {"textDir", {"textbox msg 40 40 10 200 300 ipag.ttf 22\nuseTextbox msg\n"}},
        {"textAlignment", {kBox}},
        {"textSpeed", {kBox}},
        {"textReadAlpha", {kBox}},
        {"backlogConfig",
         {"touchableRes btn.png btn_on.png btn_down.png\ntextbox log_box 80 50 20 800 400 NotoSans.ttf 22\n"}},
        {"backlogAddLineCont", {std::string(kBox) + "\"A line.\n~\n"}},
        {"textTableLine", {std::string(kBox) + "textTableColumn english\ntextTableLoad lines_ch1.csv 1\n"}},
        {"textTableLineCont", {std::string(kBox) + "textTableColumn english\ntextTableLine lines_ch1.csv 11\n"}},
        {"textTableLoad", {"textTableColumn english\n"}},
        // pictures and effects
        {"createDummyCG", {{}, {}, "Command: createDummyCG is deprecated."}},
        {"flow_cg_set", {"flow_cg clouds clouds.png 0 0 2 -30\n"}},
        {"lightApply", {std::string(kCube) + "model statue cube.glb 200 360 10\nlight lamp 640 200 20\n"}},
        {"animationPause", {"animationEx walk 1 walk_{}.png 1 8 1 8 1 80\ncg walker walk 0 0 5\n"}},
        {"animationPlay", {"animationEx walk 1 walk_{}.png 1 8 1 8 1 80\ncg walker walk 0 0 5\n"}},
        {"shaderEffect", {Cg("bg1")}},
        {"shaderEffectAdd", {kAlice}},
        {"applyMask", {Cg("bg1") + kAlice + "mask spot spotlight.png 640 360 0\n"}},
        {"autoApplyMask", {"mask spot spotlight.png 640 360 0\n"}},
        {"cameraFollow", {kHero}},
        {"cameraFollow3D", {kHero}},
        {"spawnDelayRange", {kSnow}},
        {"positionRange", {kSnow}},
        {"rotationRange", {kSnow}},
        {"zoomRange", {kSnow}},
        {"velocityRange", {kSnow}},
        {"acceleration", {kSnow}},
        {"RGBARange", {kSnow}},
        {"endRotationRange", {kSnow}},
        {"endZoomRange", {kSnow}},
        {"endRGBARange", {kSnow}},
        // objects and tweens
        {"nameChange", {kAlice}},
        {"parentChild", {"empty stage 0 0 0\n" + std::string(kAlice) + Cg("bob")}},
        {"delayedDestroy", {Cg("spark")}},
        {"onDestroy", {Cg("boss")}},
        {"imageQuality", {Cg("pixel_hero")}},
        {"move", {kAlice}},
        {"movexyz", {kCube}},
        {"movexyr", {kAlice}},
        {"movex", {kAlice}},
        {"movey", {kTitle}},
        {"movez", {kCube}},
        {"mover", {kAlice}},
        {"layer", {kAlice}},
        {"localmovex", {Cg("ship")}},
        {"localmovey", {Cg("ship")}},
        {"localmovez", {Cg("ship")}},
        {"rotate", {Cg("wheel")}},
        {"rotatex", {Cg("card")}},
        {"rotatey", {Cg("card")}},
        {"rotatez", {Cg("wheel")}},
        {"zoom", {kAlice}},
        {"zoomx", {Cg("bar")}},
        {"zoomy", {Cg("bar")}},
        {"zoomz", {kCube}},
        {"speedx", {kHero}},
        {"speedy", {kHero}},
        {"speedz", {kHero}},
        {"accelerationx", {kHero}},
        {"accelerationy", {kHero}},
        {"accelerationz", {kHero}},
        {"directionTrack", {kHero}},
        {"jumpy", {kHero}},
        {"origin", {Cg("wheel")}},
        {"alpha", {kAlice}},
        {"fadein", {"bg0 room classroom.png\n"}},
        {"fadeout", {kAlice}},
        {"rgb", {"bg room classroom.png\n"}},
        {"hsl", {"bg room classroom.png\n"}},
        {"inverse", {kAlice}},
        {"blendMode", {Cg("sparkle")}},
        {"image", {kAlice}},
        {"tweenListAdd", {kAlice}},
        {"loop", {Cg("cloud")}},
        {"tweenEnd", {Cg("cloud")}},
        // sound and movies
        {"syncSound", {kBgm}},
        {"volume", {kBgm}},
        {"pause", {kBgm}},
        {"play", {std::string(kBgm) + "pause vn_sysBGM\n"}},
        {"movieFinishType", {kMovie}},
        {"movieChromakey", {kMovie}},
        {"setMovie", {kMovie}},
        {"loopRegion", {kBgm}},
        {"autoVoice", {"setAutoVoice alice alice_{:03}.ogg 1\n"}},
        {"soundChecker", {std::string(kBgm) + "cg0 logo pic.png 0 0 5\n"}},
        // input and UI
        {"keyTriggersActive", {{}, {}, "Command: keyTriggersActive is deprecated."}},
        {"btnText", {kButton, "bookmark start\n"}},
        {"button", {{}, "bookmark start\n"}},
        {"touchArea", {kButton, "bookmark start\n"}},
        {"touchAreaScreen", {kButton, "bookmark start\n"}},
        {"touchAlpha", {kButton, "bookmark start\n"}},
        {"highlight_if", {"button b_auto start.png 540 400 20 textReadAuto true\n"}},
        {"onTouchStart", {kButton, "bookmark start\n"}},
        {"onTouchExit", {kButton, "bookmark start\n"}},
        {"touchMode", {kButton, "bookmark start\n"}},
        {"touchStateForce", {"button b_locked start.png 540 400 20 SystemLog \"locked\"\n"}},
        {"dialog", {"setDialogScript dialog_box.txt\n"}},
        {"dialogResult", {"setDialogScript dialog_box.txt\n"}},
        // maps and colliders
        {"walkArea", {"tilemap town town.json 0 0 0 1\n"}},
        {"walkAreaCG", {kMap}},
        {"walkAreaTileChar", {kMap}},
        {"walkSpeed", {std::string(kMap) + kTileHero}},
        {"setState", {std::string(kMap) + kTileHero}},
        {"tileMoveX", {std::string(kMap) + kTileHero}},
        {"tileMoveY", {std::string(kMap) + kTileHero, "bookmark arrived\n"}},
        {"lookAt",
         {std::string(kMap) + kTileHero + "walkAreaTileChar dog dogs hero_sheet.png 32 48 5 5 3 0 -12 down\n" +
          "walkAreaTileChar shopkeeper npcs hero_sheet.png 32 48 7 5 3 0 -12 down\n"}},
        {"direction", {std::string(kMap) + kTileHero}},
        {"setWalkArea_Model", {"model terrain cube.glb 640 360 10\n"}},
        {"attachToWalkArea", {std::string(kMap) + kTileHero}},
        {"addColliderRect", {kHero}},
        {"addColliderSphere", {Cg("ball")}},
        {"colliderTile", {kMap}},
        {"addColliderTile", {std::string(kMap) + "walkAreaCG chest chest.png 4 7 2 0 -8\n"}},
        {"addColliderTileLayer", {kMap}},
        {"onCollisionStart", {{}, "bookmark door_open\n"}},
        {"clearChildColliders", {std::string(kHero) + "addColliderRect hero feet heroes -8 20 16 8\n"}},
        // save, load and rollback
        {"load", {"save 3 320 180\n"}},
        {"savedelete", {"save 3 320 180\n"}},
        // timers, events, system
        {"stateLoop", {kHero}},
        {"state", {std::string(kHero) + kStateLoop}},
        {"renderFilterObj", {kHero}},
        {"collisionFilterObj", {kHero}},
        {"filepathPrefix", {{}, {}, "Command: filepathPrefix is not_implemented."}},
        {"SystemError", {{}, {}, "missing flag"}},
        // functions
        {"tdCopyDeep", {"var party = tdCreateVarList(2, 0)\n"}},
        {"tdListPushFront", {"var queue = tdCreateVarList(0, 0)\n"}},
        {"tdListPushBack", {"var inventory = tdCreateVarList(0, 0)\n"}},
        {"tdListAppendBack", {"var inventory = tdCreateVarList(1, 0)\nvar loot = tdCreateVarList(2, 1)\n"}},
        {"tdListPopFront", {"var queue = tdCreateVarList(2, 0)\n"}},
        {"tdListPopBack", {"var stack = tdCreateVarList(2, 0)\n"}},
        {"tdListPushAt", {"var party = tdCreateVarList(2, 0)\n"}},
        {"tdListPopAt", {"var party = tdCreateVarList(2, 0)\n"}},
        {"tdListIndexWithHashKeyValue",
         {"var alice = tdCreateVarHashMap()\nvar alice[\"name\"] = \"Alice\"\nvar party = tdCreateVarList(0, 0)\n"
          "(tdListPushBack(party, alice))\n"}},
        {"tdListIndexEmptyFirst", {"var slots = tdCreateVarList(3, 0)\n"}},
        {"tdHashMapHasKey", {"var flags = tdCreateVarHashMap()\n", "bookmark bob_again\n"}},
        {"tdHashMapEraseKey", {"var flags = tdCreateVarHashMap()\nvar flags[\"met_bob\"] = true\n"}},
        {"tdSize", {"var inventory = tdCreateVarList(0, 0)\n", "bookmark empty_bag\n"}},
        {"tdClear", {"var inventory = tdCreateVarList(2, 0)\n"}},
        {"tdIsEmpty", {"var name = \"\"\n"}},
        {"tdShuffle", {"var deck = tdCreateVarList(4, 0)\n"}},
        {"tdSaveExists", {kSlot1}},
        {"tdSaveImagePath", {kSlot1}},
        {"tdSaveInfo", {kSlot1}},
        {"tdSaveGetDataVar", {kSlot1}},
        {"tdSaveSetDataVar", {kSlot1}},
        {"tdMin", {"var hp = 95\n"}},
        {"tdMax", {"var hp = 5\n"}},
        {"tdRoundToInteger", {"var ratio = 0.256\n"}},
        {"tdFloor", {"var index = 9\n"}},
        {"tdMath::deg", {"var dx = 1\nvar dy = 1\n"}},
        {"tdMath::abs", {"var a = 2\nvar b = 5\n"}},
        {"tdMath::sin", {"var t = 0.5\n"}},
        {"tdMath::cos", {"var t = 0.5\n"}},
        {"tdMath::tan", {"var a = 0.5\n"}},
        {"tdMath::atan2", {"var dx = 1\nvar dy = 1\n"}},
        {"tdMath::sqrt", {"var dx = 3\nvar dy = 4\n"}},
        {"tdExistsObj", {kAlice}},
        {"tdGetClosestObjWithName", {kHero + Cg("coin_1")}},
        {"tdPositionCenter", {kHero}},
        {"tdPositionCenterXYZ", {kCube}},
        {"tdPositionCenterX", {kHero + Cg("arrow")}},
        {"tdPositionCenterY", {kHero}},
        {"tdPositionCenterZ", {kCube}},
        {"tdPositionCenterR", {kAlice}},
        {"tdPositionDeltaX", {std::string(kHero) + "movex hero 300 1000\n"}},
        {"tdPositionDeltaY", {std::string(kHero) + "movey hero 300 1000\n"}},
        {"tdRotationX", {Cg("card")}},
        {"tdRotationY", {Cg("card")}},
        {"tdRotationZ", {Cg("wheel")}},
        {"tdTileX", {std::string(kMap) + kTileHero, "bookmark exit\n"}},
        {"tdTileY", {std::string(kMap) + kTileHero}},
        {"tdSpeedX", {std::string(kHero) + "speedx hero 100\n"}},
        {"tdSpeedY", {std::string(kHero) + "speedy hero 100\n"}},
        {"tdSpeedZ", {std::string(kHero) + "speedz hero 100\n"}},
        {"tdObjTransformPoint", {Cg("sword")}},
        {"tdObjTransformVector", {Cg("ship")}},
        {"tdObjTransformVector_ExtraRotation", {Cg("ship")}},
        {"tdText", {std::string(kBox) + "\"Hello.\n~\n"}},
        {"tdTextBoundsW", {kTitle}},
        {"tdTextBoundsH", {kTitle}},
        {"tdMediaOffset", {std::string(kBgm) + "cg0 logo pic.png 0 0 5\n"}},
        {"tdAnimationIsPlaying", {Cg("door")}},
        {"tdState", {std::string(kHero) + kStateLoop}},
        {"tdHasState", {std::string(kHero) + kStateLoop}},
        {"tdSubstring", {"var name = \"Alex\"\n"}},
        {"tdSubstringCount", {"var line = \"a,b,c\"\n"}},
        {"tdRemoveSuffix", {"var file = \"hall.png\"\n"}},
        {"tdNumberToString", {"var percent = 12.5\n"}},
        {"tdStringToNumber", {"var typed = \"42\"\n"}},
        {"tdStringRemoveFormat", {"var line = \"<textSize 30>big</>\"\n"}},
        {"tdSystem::IsFixedWindowSize", {{}, "bookmark no_resize\n"}},
    };
    // One static map is returned by reference. That lets a caller compare an iterator from one
    // call with end() from another, as the example test does.
    return setups;
}

// A fake desktop opener first on PATH while the examples run, so that `open` opens nothing.
constexpr const char* kQuietOpener = "#!/bin/sh\nexit 0\n";

// The files the examples name, made once for every case's project.
class ExampleFiles {
public:
    // Encodes everything once and keeps the bytes in memory. A new example that names another file
    // needs that file added here, under the folder its kind of resource is loaded from.
    ExampleFiles() {
        const std::string font = ReadTestFont(TestFont::dejaVuSans);
        // The three names share the bytes of one font: the examples need a font that loads under
        // that name, not a particular typeface.
        for (const char* name : {"NotoSans.ttf", "NotoSerif.ttf", "DejaVuSans.ttf"}) Add("Data/Fonts/", name, font);
        // A font with vertical metrics, for vertical text.
        Add("Data/Fonts/", "ipag.ttf", ReadTestFont(TestFont::ipaGothic));
        // 8 x 8 pixels with 4 channels are 256 bytes, all set to 200. The alpha is therefore 200
        // as well, so the picture is slightly transparent.
        const std::string picture = Png8(8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        for (const char* name :
             {"pic.png",         "classroom.png",  "alice_smile.png", "mouth0.png",    "mouth1.png",    "mouth2.png",
              "clouds.png",      "px.png",         "nx.png",          "py.png",        "ny.png",        "pz.png",
              "nz.png",          "alice_base.png", "alice_eyes2.png", "eyes_open.png", "eyes_half.png", "eyes_shut.png",
              "spotlight.png",   "flake.png",      "alice_angry.png", "wipe.png",      "start.png",     "start_on.png",
              "start_down.png",  "btn.png",        "btn_on.png",      "btn_down.png",  "knob.png",      "chest.png",
              "cursor_hand.png", "window.png",     "arrow.png",       "spark.png",     "quit.png",      "slot.png"}) {
            Add("Data/Images/", name, picture);
        }
        // Makes walk_1.png to walk_8.png, the numbers that the animationEx lines in the setups put
        // into walk_{}.png with their range 1 to 8.
        for (int frame = 1; frame <= 8; ++frame) Add("Data/Images/", "walk_" + std::to_string(frame) + ".png", picture);
        Add("Data/Images/", "frame.png", Png8(64, 64, 4, std::vector<std::uint8_t>(64 * 64 * 4, 200)));
        Add("Data/Images/", "fire_sheet.png", Png8(512, 64, 4, std::vector<std::uint8_t>(512 * 64 * 4, 200)));
        // Four columns and eight rows of 32 x 48 frames: idle and walk, down, up, left, right.
        Add("Data/Images/", "hero_sheet.png", Png8(128, 384, 4, std::vector<std::uint8_t>(128 * 384 * 4, 200)));
        Add("Data/Images/", "tiles.png", Png8(64, 64, 4, std::vector<std::uint8_t>(64 * 64 * 4, 120)));

        // 22050 samples at 22050 Hz make one second of tone, shared by the shorter music and voice
        // names.
        const std::string sound = EncodeSound(SoundFileKind::ogg, 1, 22050, Sine(1, 22050, 22050, 440, 0.2f));
        // 2205 zero samples at 22050 Hz are a tenth of a second of silence, enough for the sound
        // effects.
        const std::string wav = Wav16(1, 22050, std::vector<std::int16_t>(2205, 0));
        // Music long enough for the loop region of its example (12 s to 84 s).
        Add("Data/BGM/", "theme.ogg", EncodeSound(SoundFileKind::ogg, 1, 8000, std::vector<float>(8000 * 90, 0.f)));
        for (const char* name : {"theme_drums.ogg", "battle.ogg"}) Add("Data/BGM/", name, sound);
        for (const char* name : {"alice_001.ogg", "crowd_loop.ogg"}) Add("Data/Voices/", name, sound);
        for (const char* name : {"door_open.wav", "hover.wav", "click.wav"}) Add("Data/SFX/", name, wav);
        // One second of plain grey at 64 x 48 and 25 frames a second, so 25 frames, used under
        // both movie names.
        const std::string movie = MakeMpeg1({"color=c=0x808080:s=64x48:r=25:d=1", ""});
        for (const char* name : {"opening.mpg", "loop.mpg"}) Add("Data/Movies/", name, movie);
        Add("Data/Models/", "cube.glb", CubeGlb(0.8f, 0.2f, 0.2f));

        // One shader serves the three names and multiplies the texture's colour by the vertex
        // colour. The #version line has to stay the very first line of the source, as GLSL ES 3.00
        // demands.
        const std::string shader =
            "#version 300 es\nprecision mediump float;\nuniform sampler2D texture_original;\n"
            "uniform float time_passed_fraction;\nuniform float var0;\nuniform float var1;\nin vec4 v_texCoords;\n"
            "in vec4 v_colour;\nout vec4 result;\n"
            "void main() { result = v_colour * texture(texture_original, v_texCoords.xy); }\n";
        for (const char* name : {"wave.frag", "outline.frag", "blur.frag"}) Add("Data/Shaders/", name, shader);
        // 10 x 10 tiles: "ground" walkable everywhere, "walls" with two used tiles.
        std::vector<int> walls(100, 0);
        // The layer is stored row by row, so the index is y * 10 + x: 0 and 9 are the first and
        // the last tile of the top row. A value of 0 means an empty tile.
        walls[0] = walls[9] = 1;
        Add("Data/Maps/", "town.json",
            TiledMapJson(10, 10, 32, {{"ground", std::vector<int>(100, 1)}, {"walls", walls}}));

        // Scripts the examples jump to, start or load.
        Add("Data/Scripts/", "chapter2.txt", "bookmark start\n");
        // The helper scripts do next to nothing. A SystemLog line is information and not an error,
        // so running one of them cannot fail the example that started it.
        Add("Data/Scripts/", "title.txt", "SystemLog \"title\"\n");
        Add("Data/Scripts/", "ending.txt", "bookmark good\n");
        Add("Data/Scripts/", "menu.txt", "bookmark open\n");
        for (const char* name : {"clock.txt", "system_menu.txt", "hud.txt", "talk.txt"})
            Add("Data/Scripts/", name, "SystemLog \"ran\"\n");
        Add("Data/Scripts/", "dialog_box.txt", "SystemLog \"dialog\"\n");
        // The bookmarks carry the prefix st_ that kStateLoop passes, and each state waits before
        // the script runs on.
        Add("Data/Scripts/", "hero_ai.txt", "bookmark st_idle\nwait 100\nbookmark st_walk\nwait 100\n");
        Add("Data/Scripts/", "items.json", R"({"potion": 2, "key": 1})");
        std::string table = "id,english\n";
        for (int row = 0; row < 13; ++row) table += std::to_string(row) + ",Line " + std::to_string(row) + "\n";
        Add("Data/Scripts/", "lines_ch1.csv", table);
    }

    // Only copies finished bytes to disk, so a case pays for writing the files but not for
    // encoding the sounds, pictures and movies again.
    void WriteInto(const TempProject& project) const {
        for (const auto& [path, bytes] : _files) project.Write(path, bytes);
    }

private:
    // The folder and the name are joined without a separator, so the folder has to end in a slash.
    // Taking the bytes by value lets several names share one string, each with its own copy, while
    // a temporary is moved in.
    void Add(const std::string& folder, const std::string& name, std::string bytes) {
        _files.emplace_back(folder + name, std::move(bytes));
    }

    std::vector<std::pair<std::string, std::string>> _files;
};

// The command file of a game begun from the guide's worked example: an author who copies
// an example into such a game gets no error, so the file lists every option word the
// examples use.
std::string CommandFile() {
    // Read from the source tree again for each case. If the file cannot be opened the result is an
    // empty string, and nothing is reported here.
    std::ifstream in(std::string(TDL_SOURCE_DIR) + "/examples/minimal/Config/commands.xml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The frames an example may take to play out.
constexpr int kMaxFrames = 120;
// The game's size, the size of the frame a screenshot reads.
constexpr int kWidth = 64;
// Both sizes serve twice, for the window target and for the frame given to the host, so the two
// agree.
constexpr int kHeight = 48;

// googletest builds a new fixture object for each example, so the project starts out fresh, while
// the static members last for the whole suite. SetUp either skips or leaves a complete project and
// a changed PATH, and TearDown puts PATH back.
class ReferenceExampleTest : public testing::TestWithParam<Example> {
protected:
    // The files are made, and the fonts looked for, once for all the examples.
    static void SetUpTestSuite() {
        // Keeps the reason for the first missing font. Once whyNot is filled, the other font is
        // not looked for.
        for (const TestFont font : {TestFont::dejaVuSans, TestFont::ipaGothic}) {
            if (whyNot.empty()) whyNot = MissingTestFont(font);
        }
        // The constructor reads both fonts, so it runs only when neither is missing. Otherwise
        // files stays null, and SetUp skips before it would use the pointer.
        if (whyNot.empty()) files = std::make_unique<ExampleFiles>();
        // Saved before any case changes it, and copied, because a later setenv may invalidate the
        // pointer. getenv returns null for an unset variable, which must not reach a std::string.
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
    }
    // Frees the encoded files as soon as the last example is done, since a static member would
    // otherwise keep them until the process ends.
    static void TearDownTestSuite() { files.reset(); }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the steps below
        // can rely on the fonts and on files being there.
        if (!whyNot.empty()) GTEST_SKIP() << whyNot;
        GlContext* gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        gl->UseWindowTarget(kWidth, kHeight);
        // The context is the process's: what an earlier test left on it is not this example's.
        std::ignore = platform::gl::DrainGlErrors();
        files->WriteInto(project);
        // The execute permission set next matters: a search along PATH passes over a file that may
        // not be executed, and would go on to the desktop's own opener. The changed PATH starts
        // with this project's bin folder and keeps the saved folders behind it.
        project.Write("bin/xdg-open", kQuietOpener);
        ::chmod(project.Path("bin/xdg-open").c_str(), 0755);
        ::setenv("PATH", (project.Path("bin") + ":" + savedPath).c_str(), 1);
    }
    // Also runs after a skipped SetUp, where it writes back the value that is already set. Without
    // it the next case would inherit a folder of a project that is finished.
    void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }

    static inline std::string whyNot;  // why the examples cannot run here; empty when they can
    static inline std::unique_ptr<ExampleFiles> files;
    static inline std::string savedPath;
    // Not static on purpose: saves, variables and scripts written by one example must not be seen
    // by the next.
    TempProject project;
};

// Puts the separator before each text, so the list starts on a new line behind the failure
// message, and an empty list adds nothing.
std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += "\n---\n" + text;
    return joined;
}

// Plays one example and sorts out its errors. Error boxes and failed checks count alike, and an
// entry with an expected answer has to log exactly that one error, so a missing message fails as
// well as an extra one.
TEST_P(ReferenceExampleTest, RunsWithoutAnError) {
    const Example& example = GetParam();
    const auto found = Preparations().find(example.entry);
    // An entry without a row gets an empty setup: the script is the example line alone, and no
    // error is allowed.
    const Preparation setup = found == Preparations().end() ? Preparation{} : found->second;
    // The example was cut out of its line without a line break, so one is added here. Otherwise
    // the first bookmark behind it would become part of the command.
    const std::string script = setup.before + example.line + "\n" + setup.after;
    if (setup.inCalledScript) {
        // The example ends the script it runs in, so it is put one level down. The main script
        // starts it and has a line left to run after the call.
        project.Write("Data/Scripts/called.txt", script);
        project.Write("Data/Scripts/main.txt", "script called.txt\nSystemLog \"back\"\n");
    } else {
        project.Write("Data/Scripts/main.txt", script);
    }

    ScriptRunner::Options options;
    options.commandFile = CommandFile();
    ScriptRunner runner(project, options);
    // Set before the start, because a script can save or take a screenshot in its first frames.
    // The buffer has to match the format: 64 * 48 * 4 = 12288 bytes.
    runner.Host().frame = platform::Image::FromBytes(platform::PixelFormat::RGBA8, kWidth, kHeight,
                                                     std::vector<std::uint8_t>(kWidth * kHeight * 4, 90));
    ASSERT_TRUE(runner.Start(L"main.txt"));
    // The limit of 120 frames ends an example that never becomes idle. Errors logged up to then
    // still count.
    runner.RunUntilIdle(kMaxFrames);

    // A copy, so that the failed checks can be added to it. With both kinds in one list, a single
    // size check covers them.
    std::vector<std::string> errors = runner.Host().errorBoxes;
    for (std::string& check : runner.FailedChecks()) errors.push_back("failed check: " + check);
    if (setup.answers) {
        // An ASSERT and not an EXPECT, because front() below must not be called on an empty
        // vector.
        ASSERT_EQ(errors.size(), 1u) << "docs/commands.md:" << example.docLine << " `" << example.line
                                     << "` should log only \"" << setup.answers << "\":" << Joined(errors);
        // Looks for the answer inside the message, since the log may put other text around it.
        EXPECT_NE(errors.front().find(setup.answers), std::string::npos) << errors.front();
    } else {
        EXPECT_TRUE(errors.empty()) << "docs/commands.md:" << example.docLine << " `" << example.line << "`"
                                    << Joined(errors);
    }
}

std::string CaseName(const testing::TestParamInfo<Example>& info) {
    std::string name;
    // isalnum is undefined for negative values other than EOF, which a char outside ASCII can
    // have, hence the cast.
    for (const char c : info.param.entry) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.param.docLine);
}

// The reference is read while googletest registers the cases, before any of them runs, so a new
// example line becomes a case without a change here.
INSTANTIATE_TEST_SUITE_P(EveryEntry, ReferenceExampleTest, testing::ValuesIn(ReadExamples()), CaseName);

// The entries of commands and functions by name: those that must show an example (a system
// variable's entry need not).
std::vector<std::string> EntriesWithExamples() {
    // Reads the reference by a different rule than ReadExamples: it goes by the kind of an entry
    // and not by its example, so an entry whose example is missing still shows up.
    std::vector<std::string> names;
    std::ifstream in(kReference);
    // The heading whose first line of text has not come yet. A heading that directly follows
    // another replaces it, and the earlier one is not listed.
    std::string pending;
    for (std::string text; std::getline(in, text);) {
        if (const std::optional<std::string> name = EntryHeadingName(text)) {
            pending = *name;
        } else if (!pending.empty() && !text.empty()) {
            // Only the first non-empty line after the heading decides. The name is then cleared in
            // either case, so a later paragraph that happens to begin with "Command" adds nothing.
            if (text.rfind("Command", 0) == 0 || text.rfind("Function", 0) == 0) names.push_back(pending);
            pending.clear();
        }
    }
    return names;
}

// Guards the links between the three lists. An entry that lost its example, or shows two, would
// otherwise go unnoticed, because the parameterised cases know only the examples that were found.
TEST(ReferenceExamples, EveryCommandAndFunctionHasOneExampleAndEverySetupAnEntry) {
    const std::vector<Example> examples = ReadExamples();
    // Stops here when nothing was parsed. Going on would report every entry and every setup and
    // bury the cause.
    ASSERT_FALSE(examples.empty()) << "cannot read " << kReference;
    std::map<std::string, int> counts;
    for (const Example& example : examples) ++counts[example.entry];
    for (const std::string& entry : EntriesWithExamples()) {
        const auto found = counts.find(entry);
        // An entry that was not found counts as 0, and a repeated example gives 2 or more, so both
        // fail against 1.
        EXPECT_EQ(found == counts.end() ? 0 : found->second, 1) << entry << ": one example line";
    }
    // The other direction: after a heading is renamed, its setup would match nothing and the
    // example would run without the lines it needs. count() on a map gives 0 or 1, so this tests
    // only that the entry has an example.
    for (const auto& [entry, setup] : Preparations())
        EXPECT_EQ(counts.count(entry), 1u) << "a setup for no entry: " << entry;
}

}  // namespace
}  // namespace tdl::test
