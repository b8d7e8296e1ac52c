#include "80.Obj/System/VarChecker/NVarChecker.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerVar.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"

namespace tdl::NCommands {

CommandResult Execute_varChecker(const ParseInfo& source) {
    constexpr CommandResult kNothingExecuted{1};
    constexpr CommandResult kFailed{12};
    constexpr CommandResult kInvalidTokens{15};
    if (source.tokens.size() < 4) return kInvalidTokens;
    const tstring name = ScriptShared::EvalText(source.tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::var_checker}, true);
    if (!search.is_valid_search) return kFailed;
    const auto checker = NVarChecker::Create(name, source.tokens[2], ParseHandler::JoinTokensFrom(source.tokens, 3));
    if (!checker) return kFailed;
    if (search.foundEntity) search.foundEntity->Destroy();
    const bool added = CObjMgr::Exists() && CObjMgr::GetInstance().AddToEntities(checker);
    return added ? CommandResult::success : kNothingExecuted;
}

}  // namespace tdl::NCommands
