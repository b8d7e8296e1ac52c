/*
 * Writes the collision manager and a collider object to XML, reads them back and compares the
 * result, with the slot save and load run through script lines as well. Saved() and Load() are the
 * two halves of the round trip for the manager: one prints its element as text, the other feeds
 * such text to a newly made manager. Because Load() replaces the manager, whatever a test finds
 * afterwards came from the XML, and values from before have to be copied first. Malformed input is
 * judged by the return value together with the failed checks that the runner collects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>

#include "80.Obj/Physics/ColliderRect/NColliderRect.h"
#include "81.Components/Renderable/CRenderable.h"
#include "88.Managers/ColliderMgr/ColliderTest.h"
#include "Platform/Media/Image.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using R = CollisionResult;

class ColliderSaveTest : public ColliderTest {
protected:
    // The manager's element as text, attributes and children in writing order.
    static std::string Saved() {
        pugi::xml_document doc;
        // A pugixml node is a handle, so what is written through root lands in doc.
        pugi::xml_node root = doc;
        // EXPECT instead of ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(Mgr().SaveToData(root));
        std::ostringstream text;
        // Raw format adds no indentation or line breaks, so the expected text can be written as
        // one run.
        doc.child("CColliderMgr").print(text, "", pugi::format_raw);
        return text.str();
    }
    // A fresh manager reading `xml` (the inside of a "CColliderMgr" element).
    static bool Load(const std::string& xml) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(("<CColliderMgr>" + xml + "</CColliderMgr>").c_str()));
        // Recreating first keeps checks, states and groups of the running test from mixing with
        // the loaded ones.
        return CColliderMgr::Recreate().CreateFromData(doc);
    }
};

TEST_F(ColliderSaveTest, TheElementHoldsChecksStatesAndGroupNames) {
    Start();
    // With nothing registered the element is still written, without children.
    EXPECT_EQ(Saved(), "<CColliderMgr/>");
    ASSERT_TRUE(Mgr().AddFaceCollisionCheck(L"a", L"b", L"note f", L"ready", {1}));
    ASSERT_TRUE(Mgr().AddCollisionCheck(L"a", L"b", CollisionType::collision_start, L"note s", L""));
    // Gives the second check values that differ from the first one's. In the text below the parser
    // id appears for both checks, but command_macros_seen just for the one that has 3.
    Mgr().collision_checks.pushCurVal()[1].source_parser_unique_id = -1;
    Mgr().collision_checks.pushCurVal()[1].command_macros_seen = 3;
    // The keys of this map are object names. They are what the saved attributes lhs_group_id and
    // rhs_group_id hold, not the numeric ids of the groups.
    Mgr().collision_states.pushCurVal()[L"hero"][L"wall"].result = R::cont;
    const std::string text = Saved();
    // The group names come in their table's order.
    for (const char* part :
         {"<CColliderMgr><CollisionCheck obj_lhs_group_id=\"1\" obj_rhs_group_id=\"2\" type=\"3\" command=\"note f\" "
          "trigger_condition=\"ready\" screenspace_name=\"vn_screen_space_main\" source_parser_unique_id=\"0\">"
          "<restrict_to_directions><_1/></restrict_to_directions></CollisionCheck>"
          "<CollisionCheck obj_lhs_group_id=\"1\" obj_rhs_group_id=\"2\" type=\"0\" command=\"note s\" "
          "command_macros_seen=\"3\" trigger_condition=\"\" screenspace_name=\"vn_screen_space_main\" "
          "source_parser_unique_id=\"-1\">"
          "<restrict_to_directions/></CollisionCheck>"
          "<CollisionState lhs_group_id=\"hero\" rhs_group_id=\"wall\" result=\"3\" result_previous=\"0\" "
          "objects_and_check_screenspace=\"\"/>",
          "<collidergroup2id group_name=\"a\" id=\"1\"/>", "<collidergroup2id group_name=\"b\" id=\"2\"/>"}) {
        // The first part starts at the opening tag and runs through both checks and the state, so
        // it also fixes their order; the two group entries are searched for separately.
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    // Taken by value, because Load() below puts another manager in place.
    const CColliderMgr::CollisionChecks checks = Mgr().collision_checks.getCurVal(true);
    const auto groups = Mgr().collidergroup2id.getCurVal(true);
    const std::string open = "<CColliderMgr>";
    // Cuts off the outer tags, which Load() adds again. The opening tag has 14 characters and the
    // closing one 15, hence twice the opening size plus 1.
    ASSERT_TRUE(Load(text.substr(open.size(), text.size() - 2 * open.size() - 1)));
    EXPECT_EQ(Mgr().collision_checks.getCurVal(true), checks);
    EXPECT_EQ(Mgr().collidergroup2id.getCurVal(true), groups);
    // The lookup from id to name works after a load too, though the XML stores just name and id
    // pairs.
    EXPECT_EQ(Mgr().GetCollisionGroupName(2), L"b");
    ASSERT_TRUE(State(L"hero", L"wall"));
    EXPECT_EQ(State(L"hero", L"wall")->result, R::cont);
}

TEST_F(ColliderSaveTest, ReadingTheElement) {
    struct Case {
        const char* name;
        std::string xml;
        bool loads;
        // Part of the text of the single failed check expected; with null the failed checks are
        // not compared.
        const char* check;
        // Runs after a refused load as well, to show what was read before the error.
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"an empty element", "", true, nullptr,
         [] {
             EXPECT_THAT(Mgr().collision_checks.getCurVal(true), IsEmpty());
             EXPECT_THAT(States(), IsEmpty());
             EXPECT_THAT(Mgr().collidergroup2id.getCurVal(true), IsEmpty());
         }},
        {"a check without a parser reads 0", "<CollisionCheck type=\"2\" command=\"c\"/>", true, nullptr,
         [] {
             const auto& checks = Mgr().collision_checks.getCurVal(true);
             ASSERT_EQ(checks.size(), 1u);
             EXPECT_EQ(checks[0].source_parser_unique_id, 0);
             EXPECT_EQ(checks[0].type, CollisionType::collision_continue);
         }},
        {"a direction with a fraction",
         "<CollisionCheck type=\"3\"><restrict_to_directions><_2.5/></restrict_to_directions></CollisionCheck>", true,
         nullptr,
         [] {
             // The underscore makes the number a valid XML element name. The fraction is cut off,
             // so _2.5 reads as direction 2.
             EXPECT_EQ(Mgr().collision_checks.getCurVal(true).at(0).restrict_to_directions, std::unordered_set<int>{2});
         }},
        {"types and results outside their range",
         "<CollisionCheck type=\"300\" command=\"c\"/><CollisionState lhs_group_id=\"a\" rhs_group_id=\"b\" "
         "result=\"7\" result_previous=\"-1\"/>",
         true, nullptr,
         [] {
             // The type is not checked against the enumerators but cut to one byte: 300 - 256 =
             // 44. The result 7 below is kept as it is.
             EXPECT_EQ(static_cast<int>(Mgr().collision_checks.getCurVal(true).at(0).type), 300 % 256);
             ASSERT_TRUE(State(L"a", L"b"));
             EXPECT_EQ(static_cast<int>(State(L"a", L"b")->result), 7);
         }},
        {"a name given twice keeps its first id",
         "<collidergroup2id group_name=\"a\" id=\"4\"/><collidergroup2id group_name=\"a\" id=\"5\"/>", true, nullptr,
         [] {
             // The second entry doesn't overwrite the id of the name, yet its id is still entered
             // for the way back, so both 4 and 5 lead to a.
             EXPECT_EQ(Mgr().collidergroup2id.getCurVal(true).at(L"a"), 4);
             EXPECT_EQ(Mgr().GetCollisionGroupName(4), L"a");
             EXPECT_EQ(Mgr().GetCollisionGroupName(5), L"a");
         }},
        {"stray text", "x<collidergroup2id group_name=\"a\" id=\"1\"/>", false, "false", [] {}},
        {"a foreign child", "<collidergroup2id group_name=\"a\" id=\"1\"/><other/>", false, "false",
         [] { EXPECT_EQ(Mgr().collidergroup2id.getCurVal(true).size(), 1u); }},
        {"a direction that is no number",
         "<CollisionCheck type=\"3\"><restrict_to_directions><_a/></restrict_to_directions></CollisionCheck>", false,
         "NHelper::checkStringIsNumber(direction_number)", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Empties the list, so that the comparison after the load sees just the failures of this
        // case.
        runner->FailedChecks();
        EXPECT_EQ(Load(c.xml), c.loads);
        if (c.check) EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr(c.check)));
        c.expect();
    }
    // A document without the manager's element is refused, unlike an empty element, which loads.
    pugi::xml_document none;
    EXPECT_FALSE(Mgr().CreateFromData(none));
}

// A game saved while two objects touch goes on with their contact after the load: the
// continue checks fire while they touch, and the exit check when they part, also in the
// first frame after the load; new group names count on from the loaded ones.
TEST_F(ColliderSaveTest, ASlotSavedMidCollisionGoesOnAfterTheLoad) {
    struct Case {
        const char* name;
        bool partAtOnce;
    };
    const Case cases[] = {{"touching on", false}, {"parting right after the load", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        runner->Host().frame = *platform::Image::FromBytes(platform::PixelFormat::RGBA8, 1, 1, {255, 0, 0, 255});
        // The exit check names the groups in the reverse order of the objects. Its {0} is filled
        // with the object of the check's first group, in quotes, so the note below reads exit "b".
        for (const wchar_t* line : {L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 2 0 10 10",
                                    L"onCollisionCont ga gb note cont", L"onCollisionExit gb ga \"note exit {0}\""}) {
            ASSERT_EQ(Line(line), CommandResult::success);
        }
        Frame(0);
        ASSERT_EQ(State(L"a", L"b")->result, R::start);
        ASSERT_EQ(Line(L"save 1"), CommandResult::success);
        ASSERT_EQ(Line(L"load 1"), CommandResult::success);
        Frame(0);
        ASSERT_TRUE(State(L"a", L"b"));
        // The numeric group id is not restored with the state, so it reads 0; the exit check has
        // to fire all the same.
        EXPECT_EQ(State(L"a", L"b")->lhs_group_id, 0);
        // Drops the notes written up to here, so the lists below hold just what the following
        // frames add.
        NewNotes();
        if (!c.partAtOnce) {
            Frame(1);
            EXPECT_THAT(NewNotes(), ElementsAre(L"cont"));
        }
        // b now spans 45 to 55 and a ends at 5, so they no longer touch. When parting at once, no
        // continuing frame has run since the load was carried out.
        MoveTo(L"b", 50, 0);
        Frame(0);
        EXPECT_THAT(NewNotes(), ElementsAre(L"exit \"b\""));
        // ga and gb came back as 1 and 2, so the next new name gets 3.
        EXPECT_EQ(Mgr().GetCollisionGroupId(L"gc"), 3);
    }
}

TEST_F(ColliderSaveTest, AColliderObjectComesBackWithItsCollider) {
    Start();
    ASSERT_EQ(Line(L"colliderRect box walls 3 4 8 6 preventEntry"), CommandResult::success);
    // Set by hand, so that the comparison below shows the stored number itself coming back.
    Collider(L"box").group_id = 3;
    pugi::xml_document doc;
    pugi::xml_node root = doc;
    ASSERT_TRUE(Obj(L"box")->SaveObjToDataDFS(root));
    // Builds a separate object from the saved node; the box in the scene plays no part in the
    // checks that follow.
    const auto loaded = NColliderRect::CreateFromData(doc.child("obj"));
    ASSERT_TRUE(loaded);
    const CCollider::Data& data = loaded->GetState().GetComponent<CCollider>()._data;
    EXPECT_TRUE(data.prevent_entry);
    EXPECT_EQ(data.group_id, 3u);
    EXPECT_EQ(data.size, (CoreMath::Vector2<int>{8, 6}));
    // The position comes back through the transform, whereas the size is part of the collider's
    // own data.
    EXPECT_EQ(loaded->GetState().GetComponent<CTransform>().GetXY(), (CoreMath::Vector2<float>{3, 4}));
    // Nothing draws it.
    EXPECT_FALSE(loaded->GetState().HasComponent<CRenderable>());
    runner->FailedChecks();
    // A null node yields no object and reports a failed check that names obj_node.
    EXPECT_FALSE(NColliderRect::CreateFromData(pugi::xml_node()));
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("obj_node")));
}

}  // namespace
}  // namespace tdl::test
