#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "88.Managers/GameStateMgr/RollbackDocument.h"
#include "SaveTestBase.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::IsEmpty;

std::string Text(const pugi::xml_document& doc) {
    std::ostringstream text;
    doc.save(text);
    return text.str();
}

struct Case {
    const char* name;
    // The commands run before each point, one list per point.
    std::vector<std::vector<const wchar_t*>> points;
};

const Case kCases[] = {
    {"VariablesChanged", {{L"datavar gold = 1"}, {L"datavar gold = 2"}, {L"datavar gold = 3", L"var loc = 4"}}},
    {"VariablesAddedAndErased",
     {{L"datavar a = 1"}, {L"datavar b = 2"}, {L"eraseVars a"}, {L"datavar a = \"back\"", L"eraseVars b"}}},
    {"ObjectsMadeAndDestroyed",
     {{L"datavar gold = 1", L"varChecker w1 gold {}"},
      {L"varChecker w2 gold {}"},
      {L"clear w1"},
      {L"clear w2", L"varChecker w3 gold {}"}}},
    {"SlotSavedBetweenPoints", {{L"datavar gold = 1"}, {L"datavar gold = 2", L"save 1"}, {L"datavar gold = 3"}}},
};

// Each point gives back the document the game had when it was made, and rolling back
// through the points one by one gives the game that loading that very document gives:
// the points' packed form changes nothing that a rollback restores.
TEST_F(SaveTest, RollbackPointsGiveBackTheGameTheyWereMadeOf) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Game().ClearRollbackPoints();
        std::vector<CGameStateMgr::Document> made;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            for (const wchar_t* command : c.points[i]) ASSERT_NE(Run(command), R::failed) << command;
            runner->StepFrames(1);
            ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_" + std::to_wstring(i)), {false, 0, 0, true}));
            made.push_back(Game().BuildSaveDocument(GlobalVarsRecord::leave));
            ASSERT_TRUE(made.back());
        }
        ASSERT_EQ(Game().RollbackPoints().size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            pugi::xml_document back;
            ASSERT_TRUE(Game().RollbackPoints()[made.size() - 1 - i].second->Unpack(back));
            EXPECT_EQ(Text(back), Text(*made[i])) << "point " << i;
        }

        // Both loads at once, as in run mode 3, so that no frame runs between them.
        const RunMode mode = Core().runMode;
        Core().runMode = RunMode::no_managers;
        for (std::size_t i = made.size(); i-- > 0;) {
            SCOPED_TRACE(i);
            ASSERT_EQ(Run(L"rollback"), R::success);
            const std::string rolledBack = GameText();
            ASSERT_TRUE(Game().execute_load(*made[i], true));
            EXPECT_EQ(rolledBack, GameText());
        }
        Core().runMode = mode;
        // The points were made in play mode, and a slot load ends them.
        ASSERT_EQ(Run(L"save 2"), R::success);
        ASSERT_EQ(Run(L"load 2"), R::success);
        runner->StepFrames(1);
        EXPECT_THAT(Game().RollbackPoints(), IsEmpty());
    }
}

}  // namespace
}  // namespace tdl::test
