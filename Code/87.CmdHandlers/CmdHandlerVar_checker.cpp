/*
 * Replaces or adds a named checker object: the name is evaluated and searched among the checkers,
 * a new checker is built from the rest of the line, and the object manager receives it.
 */
#include "00.Core/VNState/LineMacroOrder.h"
#include "80.Obj/System/VarChecker/NVarChecker.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerVar.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"

namespace tdl::NCommands {

CommandResult Execute_varChecker(const ParseInfo& source) {
    const tstring name = ScriptShared::EvalText(source.tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::var_checker}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    // Built before the old checker is destroyed, so a failed creation leaves that one in place.
    // The expression is passed on as its token stands.
    const auto checker = NVarChecker::Create(name, source.tokens[2], ParseHandler::JoinTokensFrom(source.tokens, 3),
                                             LineMacroOrder::Latest());
    if (!checker) return CommandResult::failed;
    if (search.foundEntity) search.foundEntity->Destroy();
    const bool added = CObjMgr::Exists() && CObjMgr::GetInstance().AddToEntities(checker);
    return added ? CommandResult::success : CommandResult::nothing_executed;
}

}  // namespace tdl::NCommands
