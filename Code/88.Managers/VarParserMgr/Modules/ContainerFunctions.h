#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <utility>

#include "88.Managers/VarParserMgr/Modules/BuiltinArgs.h"

// The parts of the list and hash-map module that live in their own units.
namespace tdl::Calc::Builtin {

// tdCreateVarHashMapFromJson(path): a JSON file of the project's data folder, whose top level
// is an object, as a hash map.
TokenPtr CreateVarHashMapFromJson(const Args& args, VarParser& parser);

// A parsed JSON value as a token, depth first, and whether all of it could be converted:
// objects become hash maps, arrays lists, strings STRINGs, null UNDEFINED. A part that
// fails (nesting too deep, a name or string longer than a script's string may be, a kind
// scripts have no value for) is logged and makes the whole answer INVALID.
std::pair<TokenPtr, bool> json_to_hashmap_dfs(const nlohmann::json& node);

}  // namespace tdl::Calc::Builtin
