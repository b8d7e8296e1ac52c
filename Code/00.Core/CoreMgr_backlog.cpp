#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Text/Backlog/BacklogHooks.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

// How the backlog reaches the scene, the parsers and the variables.

namespace tdl {

namespace {

constexpr std::uint8_t kQueueMode = 0;

bool AddToScene(const std::shared_ptr<NObj>& obj) {
    if (!CObjMgr::Exists()) return false;
    if (CObjMgr::GetInstance().IsUnlocked()) return CObjMgr::GetInstance().AddToEntities(obj);
    // The object manager is walking its objects: the button joins once the walk is over.
    EventFunction add;
    add.name = obj->getName();
    add.body = [obj] {
        if (CObjMgr::Exists()) CObjMgr::GetInstance().AddToEntities(obj);
    };
    CoreState::Current()->PushEventFunction(add, kQueueMode);
    return true;
}

void ContinueParser() {
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return;
    Parser* parser = CParserMgr::GetInstance().CurParser();
    if (parser && parser->getParserState() != ParserState::PARSE_FIN) {
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    }
}

}  // namespace

void CoreMgr::InstallBacklogHooks() {
    BacklogHooks& hooks = BacklogHooks::Installed();
    hooks.addToScene = AddToScene;
    hooks.continueParser = ContinueParser;
    if (!CVarParserMgr::Exists()) return;
    CVarParserMgr::GetInstance().SetBacklogScrollPositionSource([]() -> std::optional<double> {
        const auto& backlog = CoreHelper::Entities().pBacklog;
        if (!backlog) return std::nullopt;
        return backlog->GetScrollPosition();
    });
}

}  // namespace tdl
