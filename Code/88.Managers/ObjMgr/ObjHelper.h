#pragma once

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "80.Obj/00/NType.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NObj;
class NRoot;

using NTypeSet = std::unordered_set<NType>;
using ObjList = std::vector<std::shared_ptr<NObj>>;

// The built-in name of an object kind ("cg", "sysCamera", ...), as logs show it; an
// unknown value fails a check and answers "undefined".
tstring ntype2str(const NType& type);

// ---- the current scene (ObjHelper_search.cpp)

// The root of the current story state's tree, its camera, its mouse cursor and its last
// system slot; null without a story state.
NRoot* CurrentRoot();
NObj* CurrentSystemEntity();
NObj* CurrentCamera();
NObj* CurrentCursor();
NObj* CurrentBacklog();
// Whether a user variable bears `name` at the current line; such a name is no object's.
bool IsUserVariable(const tstring& name);

// ---- names (ObjHelper_names.cpp)

// Whether a new object may take `name`: not empty, no kind keyword (logged), no leading
// digit, no boolean literal, no "." or "/", no user variable's name (logged).
bool isValidObjNameFormat(const tstring& name);
// "id" and the smallest number no live object of the tree bears.
tstring create_random_obj_name();
// The expanded prefix and a number no live object's name matches; successive calls with
// one prefix hand out increasing numbers. Empty when the numbers are used up.
tstring create_random_obj_name_with_prefix(const tstring& prefix);

// ---- lookup (ObjHelper_search.cpp)

// The answer of searchObjWithName: the object found when its kind is in the range, and
// whether the search stands (false for an empty name or range, or a name taken by an
// object of another kind).
struct ObjSearchResult {
    std::shared_ptr<NObj> foundEntity;
    bool is_valid_search = false;
};

// The object bearing `name` (quotes removed): the camera, then the live tree, then the
// object manager's extra objects. A user variable's name finds one shared placeholder
// object of kind `variable`.
std::shared_ptr<NObj> getObjWithName(const tstring& name);
std::shared_ptr<NObj> getObjWithNType(const NType& type);
// How a command decides between changing an object and making one: `name` is expanded;
// an object of another kind is logged (with `log_mismatch`) and makes the search invalid.
ObjSearchResult searchObjWithName(const tstring& name, const NTypeSet& search_range, bool log_mismatch);
// The live objects of a kind (`all` for every kind), without the backlog's line objects.
ObjList getObjsWithNType(const NType& type);
ObjList getObjsWithNTypes(const NTypeSet& types);
// The objects whose whole name matches the expanded pattern; a bad pattern answers none.
ObjList getObjsWithNameRegex(const tstring& pattern, bool log_regex_error);
ObjList getObjsWithNameRegex(const tstring& pattern, const NTypeSet& types);
// Of `objs`, those whose whole name matches `pattern` (taken as written); nothing when the
// pattern is no regular expression or its match gave up on one of the names.
std::optional<ObjList> keepObjsWithNamesMatching(ObjList objs, const tstring& pattern);

// ---- waits (ObjHelper_waits.cpp)

// False while an object that `names` names still has a tween that holds a wait: an object of
// the tree, the camera, the cursor or the system slot, by its name or by the type word of its
// kind (`wait tween_finish camera` waits for a pan). The parser's tween wait asks it through
// the object manager's ObjectWaitQueries.
bool checkTweensFinished(const std::unordered_set<tstring>& names);

}  // namespace tdl
