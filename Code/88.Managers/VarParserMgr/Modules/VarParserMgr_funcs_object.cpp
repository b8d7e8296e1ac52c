/*
 * Builds the script functions that read scene objects and registers them by name with the parser
 * manager. RegisterObjectFunctions is the only entry: it binds each script name to a plain
 * function or to a closure whose wrapper holds the shared argument checks and object lookup, so
 * the small readers passed in see only checked data. A typical call checks the arguments, finds
 * the object, confirms its component, reads the value and wraps it in a token. Wrong arguments end
 * in InvalidInput, while a missing object or component usually ends in Failure with a message.
 * Nothing is remembered between calls, so each question looks its object up anew.
 */
#include <fmt/xchar.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "80.Obj/System/StateLoop/NStateLoop.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/RenderMgr/SortPoints.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/Modules/BuiltinArgs.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"

// Questions a script asks about the objects of the scene by name: whether they exist,
// where they stand and how they are turned, what their moves aim at, the size of an image,
// the text of a text box, how far a sound has played, and which object is closest. None of
// them changes an object.
namespace tdl {

namespace {

using Calc::ListToken;
using Calc::Token;
using Calc::TokenType;
using Calc::VarParser;
using namespace Calc::Builtin;
using Vec3 = CoreMath::Vector3<float>;

// One text serves both a missing object and a missing component, so the message alone does not
// tell a script which of the two it met.
const tstring kNoProperty = L"object does not exist, or does not have needed property";
const tstring kImagesFolder = L"Images/";

// Reads the literal of a string token, which still carries its quotes. Call it only after IsString
// has accepted the argument, as the callers here do.
tstring Unquoted(const TokenPtr& arg) { return NHelper::removeQuotes(arg->literal); }

// Passes the value through single precision and widens it again, so the token holds what a float
// can hold: 0.1 comes out as about 0.100000001. The type is FLOAT even for a whole number, so 5
// does not turn into an INTEGER.
TokenPtr Float(double value) { return std::make_shared<Token>(TokenType::FLOAT, static_cast<double>(ToSingle(value))); }
TokenPtr Integer(double value) { return std::make_shared<Token>(TokenType::INTEGER, value); }

// The elements of an initializer list are const, so the tokens are copied into the list as
// pointers; the list shares them with the caller instead of duplicating their values.
TokenPtr ListOf(std::initializer_list<TokenPtr> elements) {
    auto list = std::make_shared<ListToken>();
    list->elements.assign(elements.begin(), elements.end());
    return list;
}
TokenPtr PointList(const Vec3& point) { return ListOf({Float(point.x), Float(point.y), Float(point.z)}); }

bool IsSingleString(const Args& args) { return args.size() == 1 && IsString(args[0]); }

// The object a name argument names and its state; none when either is missing.
NState_Abstract* StateOfNamed(const TokenPtr& arg) {
    // The result is a bare pointer that owns nothing and is valid only as long as the object
    // lives. Callers use it within the same script call and must not store it.
    const auto obj = getObjWithName(Unquoted(arg));
    return obj ? &obj->GetAbstractState() : nullptr;
}

// The common shape: one name, then the component the question reads. A missing object or
// component adds the message and answers INVALID; the component is never touched then. A
// read that finds the component without the property answers null, with the same message
// (a sound player that holds no sound has no play position to tell).
template <class Component>
CVarParserMgr::BuiltinFunction PropertyQuery(std::function<TokenPtr(Component&, NState_Abstract&)> read) {
    // The reader is captured by copy because the returned function outlives this call: it stays in
    // the function table and runs whenever a script asks.
    return [read](const Args& args, VarParser& parser) -> TokenPtr {
        if (!IsSingleString(args)) return InvalidInput(parser);
        NState_Abstract* state = StateOfNamed(args[0]);
        // The order matters: the null test guards HasComponent, and HasComponent guards the
        // GetComponent below.
        if (!state || !state->HasComponent<Component>()) return Failure(parser, kNoProperty);
        TokenPtr answer = read(state->GetComponent<Component>(), *state);
        return answer ? answer : Failure(parser, kNoProperty);
    };
}

// The transform questions that carry a point or vector: the name, then `numbers` numbers.
CVarParserMgr::BuiltinFunction TransformQuery(std::size_t numbers,
                                              std::function<Vec3(CTransform&, const std::vector<float>&)> read) {
    // The object name takes the first place, hence the extra one in the count: a query with 6
    // numbers accepts exactly 7 arguments.
    return [numbers, read](const Args& args, VarParser& parser) -> TokenPtr {
        if (args.size() != numbers + 1 || !IsString(args[0])) return InvalidInput(parser);
        std::vector<float> values;
        // Starts at 1 to skip the name, so args[1] lands in values[0]. A wrong kind of argument is
        // reported before the object is looked up, even if that object does not exist.
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (!IsNumber(args[i])) return InvalidInput(parser);
            values.push_back(ToSingle(args[i]->GetNumber()));
        }
        NState_Abstract* state = StateOfNamed(args[0]);
        if (!state || !state->HasComponent<CTransform>()) return Failure(parser, kNoProperty);
        // At this point values holds exactly `numbers` entries, which is what lets the readers
        // index it without a check of their own. A reader must not index past the count it was
        // registered with.
        return PointList(read(state->GetComponent<CTransform>(), values));
    };
}

// The first running tween of one of the kinds, in stack order; none without one.
const TweenInfo* FirstTweenOf(const CTweenCtrl& tweens, const std::vector<TweenType>& types) {
    // The order of the running tweens decides, not the order of `types`. With {MoveX, LocalMoveX},
    // a LocalMoveX that stands earlier among the running tweens is returned before a later MoveX.
    for (const TweenInfo& tween : tweens.GetRunningTweens()) {
        if (std::find(types.begin(), types.end(), tween.tweenType) != types.end()) return &tween;
    }
    return nullptr;
}

// Where a running move along the axis aims, cut to a whole number; the INTEGER 0 without
// one. A move that does not hold exactly one destination is a failed check.
CVarParserMgr::BuiltinFunction MoveDestination(std::vector<TweenType> types, const char* function) {
    // `function` is kept as a pointer and not copied, so it must outlive the registered closure;
    // the string literals passed at registration do.
    return PropertyQuery<CTweenCtrl>([types, function](CTweenCtrl& tweens, NState_Abstract&) -> TokenPtr {
        const TweenInfo* move = FirstTweenOf(tweens, types);
        // This constructor picks the type from the value, so 0.0 becomes an INTEGER, whereas a
        // running move answers a FLOAT below. Using Float(0) here would change the type that
        // scripts see.
        if (!move) return std::make_shared<Token>(0.0);
        // Comes before front(), which needs a destination to exist. If the check reports false,
        // the answer is undefined and adds no message to the parser.
        if (!TDL_CHECK_AS_IN(move->destVals.size() == 1, "tween.destVals.size() == 1", function)) {
            return Token::MakeUndefined();
        }
        // Cuts toward zero and does not round down: 12.9 gives 12 and -12.9 gives -12, both as
        // FLOAT.
        return Float(std::trunc(move->destVals.front()));
    });
}

// The speed a running speed tween of the kind aims at; FLOAT 0 without one. A speed tween
// without a destination has no speed to tell.
CVarParserMgr::BuiltinFunction SpeedOf(TweenType type) {
    return PropertyQuery<CTweenCtrl>([type](CTweenCtrl& tweens, NState_Abstract&) -> TokenPtr {
        const TweenInfo* speed = FirstTweenOf(tweens, {type});
        if (!speed) return Float(0);
        // The null is not handed to the script: PropertyQuery turns it into the kNoProperty
        // failure. That keeps a tween without a destination apart from no tween at all, which
        // answers 0.
        return speed->destVals.empty() ? nullptr : Float(speed->destVals.front());
    });
}

TokenPtr tdRandomName(const Args& args, VarParser& parser) {
    if (!IsSingleString(args)) return InvalidInput(parser);
    const tstring name = create_random_obj_name_with_prefix(Unquoted(args[0]));
    // An empty name is how the generator's failure shows. It leads to an error message and an
    // undefined value, not to the INVALID that other failures in these functions give.
    if (name.empty()) {
        parser.PushError(L"could not create name");
        return Token::MakeUndefined();
    }
    return Token::MakeString(name);
}

TokenPtr tdExistsObj(const Args& args, VarParser& parser) {
    if (!IsSingleString(args)) return InvalidInput(parser);
    // Finding nothing is a normal answer here, false, and adds no message. The lookup takes a
    // pattern and may find several objects, unlike getObjWithName, which the property questions
    // use.
    return std::make_shared<Token>(!getObjsWithNameRegex(Unquoted(args[0]), true).empty());
}

TokenPtr tdGetNames(const Args& args, VarParser& parser) {
    if (!IsSingleString(args)) return InvalidInput(parser);
    auto list = std::make_shared<ListToken>();
    // Names come in the order the lookup delivers them, and a pattern without a match gives an
    // empty list, not a failure.
    for (const auto& obj : getObjsWithNameRegex(Unquoted(args[0]), true)) {
        list->elements.push_back(Token::MakeString(obj->getName()));
    }
    return list;
}

TokenPtr TextureSize(const Args& args, VarParser& parser, bool width) {
    if (!IsSingleString(args)) return InvalidInput(parser);
    const NFilepath path = NFilepath::CreateFromScriptPath(kImagesFolder, Unquoted(args[0]));
    // Without a texture manager the texture counts as missing, so the script gets the same message
    // as for an unknown image. That message shows the path built from the images folder, not the
    // text the script passed.
    const auto texture =
        CTextureMgr::Exists() ? CTextureMgr::GetInstance().GetResource(path, StreamLifetime::temporary) : nullptr;
    if (!texture) return Failure(parser, fmt::format(L"texture does not exist: '{}'", path.GetText()));
    const CoreMath::Vector2<int> size = texture->getTextureSize();
    return Integer(width ? size.x : size.y);
}

// What a text object shows: its text and the size of its text bounds.
struct TextRead {
    tstring text;
    float width = 0;
    float height = 0;
};

// What a text box shows at the current line: its text without the line feeds, and the
// size of its text bounds.
std::optional<TextRead> ReadText(NObj& obj) {
    auto* textbox = dynamic_cast<NTextbox*>(&obj);
    if (!textbox) return std::nullopt;
    const sTextbox& state = textbox->GetState();
    // Copies the text, so the erase below leaves the text box itself as it was. Line feeds go
    // without a space in their place: "ab", a line feed and "cd" become "abcd". The bounds are
    // taken as stored and are not measured again for the joined text.
    TextRead read{state.text, state.text_bounds.width, state.text_bounds.height};
    std::erase(read.text, L'\n');
    return read;
}

TokenPtr TextQuery(const Args& args, VarParser& parser, const std::function<TokenPtr(const TextRead&)>& answer) {
    if (!IsSingleString(args)) return InvalidInput(parser);
    const ObjSearchResult search = searchObjWithName(Unquoted(args[0]), {NType::text, NType::textbox}, true);
    // Both the validity flag and the entity are tested before the dereference. An invalid search,
    // no match and an object that ReadText cannot read all end in the same failure.
    const std::optional<TextRead> read =
        search.is_valid_search && search.foundEntity ? ReadText(*search.foundEntity) : std::nullopt;
    if (!read) return Failure(parser, kNoProperty);
    return answer(*read);
}

// The current state name of a state-loop object.
std::optional<tstring> ReadStateLoopState(NObj& obj) {
    auto* loop = dynamic_cast<NStateLoop*>(&obj);
    if (!loop) return std::nullopt;
    return loop->GetState().state;
}

// The first state-loop child of the named object; `found` tells whether the object exists.
std::shared_ptr<NObj> StateLoopChild(const Args& args, bool& found) {
    // Relies on the caller having checked that args holds one string. A null result has two
    // meanings, no object or no such child, and `found` is what separates them.
    const auto obj = getObjWithName(Unquoted(args[0]));
    found = obj != nullptr;
    if (!obj) return nullptr;
    // Looks at direct children only and stops at the first match, so a state loop further down the
    // tree is not seen and a second one beside the first is ignored.
    for (const auto& child : obj->GetAbstractState().GetComponent<CNode>().GetChildren()) {
        if (child->getNType() == NType::state_loop) return child;
    }
    return nullptr;
}

TokenPtr tdHasState(const Args& args, VarParser& parser) {
    if (!IsSingleString(args)) return InvalidInput(parser);
    bool found = false;
    const auto child = StateLoopChild(args, found);
    // Only a missing object is a failure; an object without a state-loop child answers false.
    if (!found) return Failure(parser, kNoProperty);
    return std::make_shared<Token>(child != nullptr);
}

TokenPtr tdState(const Args& args, VarParser& parser) {
    if (!IsSingleString(args)) return InvalidInput(parser);
    bool found = false;
    const auto child = StateLoopChild(args, found);
    if (!found) return Failure(parser, kNoProperty);
    // A missing child and a child whose state cannot be read both leave this empty and share the
    // message below.
    const std::optional<tstring> state = child ? ReadStateLoopState(*child) : std::nullopt;
    if (!state) return Failure(parser, fmt::format(L"obj: '{}' does not have a stateLoop child", args[0]->literal));
    return Token::MakeString(*state);
}

TokenPtr tdGetClosestObjWithName(const Args& args, VarParser& parser) {
    if (args.size() != 2 || !IsString(args[0]) || !IsString(args[1])) return InvalidInput(parser);
    const auto reference = getObjWithName(Unquoted(args[0]));
    if (!reference) return Failure(parser, fmt::format(L"obj: '{}' does not exist", args[0]->literal));
    NState_Abstract& referenceState = reference->GetAbstractState();
    if (!referenceState.HasComponent<CTransform>()) {
        return Failure(parser, fmt::format(L"obj: '{}' does not have transform", args[0]->literal));
    }
    // Distances are measured between sort points in x, y and z, the same point that
    // tdPositionCenterXYZ reports, so the two functions agree on where an object stands.
    const Vec3 p = obj_sort_point_xyz(referenceState);
    auto list = std::make_shared<ListToken>();
    float best = FLT_MAX;
    // The reference is not left out: if the pattern matches its name too, it competes at distance
    // 0.
    for (const auto& candidate : getObjsWithNameRegex(Unquoted(args[1]), true)) {
        NState_Abstract& state = candidate->GetAbstractState();
        // A candidate without a transform is passed over quietly, while a reference without one is
        // a failure, since nothing could be measured from it.
        if (!state.HasComponent<CTransform>()) continue;
        const Vec3 q = obj_sort_point_xyz(state);
        const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
        // The squared distance is enough, because leaving out the root does not change which is
        // smaller. From (0, 0, 0), a candidate at (3, 4, 0) scores 25 and one at (0, 0, 6) scores
        // 36, so the first wins.
        const float d = ToSingle(dx * dx + dy * dy + dz * dz);
        // The strict comparison keeps the earlier candidate on a tie. A NaN distance compares
        // false and is never chosen.
        if (d < best) {
            // Replaces the whole content, so the list holds at most one name. It stays empty when
            // no candidate qualifies, which a script can tell from the INVALID of a failure.
            list->elements.assign(1, Token::MakeString(candidate->getName()));
            best = d;
        }
    }
    return list;
}

}  // namespace

void CVarParserMgr::RegisterObjectFunctions() {
    using Point = std::function<Vec3(NState_Abstract&)>;
    // An axis below 0 asks for the whole point as a list; 0 and 1 pick x and y, and other values
    // pick the third component. The transform parameter goes unused, but asking for CTransform
    // makes PropertyQuery confirm it before the point is read.
    const auto pointQuery = [](Point point, int axis) {
        return PropertyQuery<CTransform>([point, axis](CTransform&, NState_Abstract& state) -> TokenPtr {
            const Vec3 at = point(state);
            if (axis < 0) return PointList(at);
            return Float(axis == 0 ? at.x : axis == 1 ? at.y : at.z);
        });
    };
    // The two readers are kept apart for their third component: axis 2 gives script depth r
    // through xyr and position z through xyz.
    const Point xyr = [](NState_Abstract& state) { return obj_sort_point_xyr(state); };
    const Point xyz = [](NState_Abstract& state) { return obj_sort_point_xyz(state); };
    const auto rotation = [](int axis) {
        return PropertyQuery<CTransform>([axis](CTransform& transform, NState_Abstract&) -> TokenPtr {
            const Vec3 degrees = transform.GetRotation();
            return Float(axis == 0 ? degrees.x : axis == 1 ? degrees.y : degrees.z);
        });
    };
    const auto tile = [](bool column) {
        return PropertyQuery<CTileConfiguration>([column](CTileConfiguration& tiles, NState_Abstract&) -> TokenPtr {
            const CoreMath::Vector2<int> at = tiles.GetCurrentTileXY();
            return Integer(column ? at.x : at.y);
        });
    };
    const auto text = [](std::function<TokenPtr(const TextRead&)> answer) {
        return [answer](const Args& args, VarParser& parser) { return TextQuery(args, parser, answer); };
    };

    RegisterFunction(L"tdRandomName", tdRandomName);
    RegisterFunction(L"tdExistsObj", tdExistsObj);
    RegisterFunction(L"tdPositionCenter", pointQuery(xyr, -1));
    RegisterFunction(L"tdPositionCenterXYZ", pointQuery(xyz, -1));
    RegisterFunction(L"tdPositionCenterX", pointQuery(xyr, 0));
    RegisterFunction(L"tdPositionCenterY", pointQuery(xyr, 1));
    RegisterFunction(L"tdPositionCenterR", pointQuery(xyr, 2));
    RegisterFunction(L"tdPositionCenterZ", pointQuery(xyz, 2));
    RegisterFunction(L"tdPositionDeltaX",
                     MoveDestination({TweenType::MoveX, TweenType::LocalMoveX}, "process_tdPositionDeltaX"));
    RegisterFunction(L"tdPositionDeltaY",
                     MoveDestination({TweenType::MoveY, TweenType::LocalMoveY}, "process_tdPositionDeltaY"));
    RegisterFunction(L"tdRotationX", rotation(0));
    RegisterFunction(L"tdRotationY", rotation(1));
    RegisterFunction(L"tdRotationZ", rotation(2));
    RegisterFunction(L"tdTileX", tile(true));
    RegisterFunction(L"tdTileY", tile(false));
    RegisterFunction(L"tdSpeedX", SpeedOf(TweenType::SpeedX));
    RegisterFunction(L"tdSpeedY", SpeedOf(TweenType::SpeedY));
    RegisterFunction(L"tdSpeedZ", SpeedOf(TweenType::SpeedZ));
    RegisterFunction(L"tdObjTransformPoint", TransformQuery(3, [](CTransform& transform, const std::vector<float>& v) {
                         return transform.TransformPoint({v[0], v[1], v[2]});
                     }));
    RegisterFunction(L"tdObjTransformVector", TransformQuery(3, [](CTransform& transform, const std::vector<float>& v) {
                         return transform.TransformVectorExtraRotation({v[0], v[1], v[2]}, {0, 0, 0});
                     }));
    RegisterFunction(L"tdObjTransformVector_ExtraRotation",
                     TransformQuery(6, [](CTransform& transform, const std::vector<float>& v) {
                         // The script gives the extra rotation first and the vector second, while
                         // the method takes them the other way round. Numbers 0, 0, 90, 1, 0, 0
                         // are passed on as {1, 0, 0} and {0, 0, 90}.
                         return transform.TransformVectorExtraRotation({v[3], v[4], v[5]}, {v[0], v[1], v[2]});
                     }));
    RegisterFunction(L"tdTextureW",
                     [](const Args& args, VarParser& parser) { return TextureSize(args, parser, true); });
    RegisterFunction(L"tdTextureH",
                     [](const Args& args, VarParser& parser) { return TextureSize(args, parser, false); });
    RegisterFunction(L"tdText", text([](const TextRead& read) {
                         tstring shown = read.text;
                         std::erase(shown, L'\n');
                         return Token::MakeString(shown);
                     }));
    RegisterFunction(L"tdTextBoundsW", text([](const TextRead& read) { return Float(read.width); }));
    RegisterFunction(L"tdTextBoundsH", text([](const TextRead& read) { return Float(read.height); }));
    // A sound player that holds no sound has no play position to tell.
    RegisterFunction(L"tdMediaOffset",
                     PropertyQuery<CSoundPlayer>([](CSoundPlayer& sound, NState_Abstract&) -> TokenPtr {
                         const auto player = sound.GetPlayer();
                         return player ? Float(player->getPositionMs()) : nullptr;
                     }));
    RegisterFunction(L"tdAnimationIsPlaying",
                     PropertyQuery<CSpriteAnimationCtrl>([](CSpriteAnimationCtrl& animation, NState_Abstract&) {
                         return std::make_shared<Token>(animation._data.play_animation);
                     }));
    RegisterFunction(L"tdState", tdState);
    RegisterFunction(L"tdHasState", tdHasState);
    RegisterFunction(L"tdGetNames", tdGetNames);
    RegisterFunction(L"tdGetClosestObjWithName", tdGetClosestObjWithName);
}

}  // namespace tdl
