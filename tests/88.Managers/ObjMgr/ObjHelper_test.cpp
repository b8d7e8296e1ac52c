/*
 * Checks the helpers that judge, find, collect and invent object names, using a small scene built
 * by the fixture. A test adds objects, moves the current line, sometimes adds a user variable,
 * then calls a helper and compares the returned objects and the log. Objects and user variables
 * compete for the same names, which is why both turn up in the naming and search cases. Reading
 * the log empties it, so messages must be checked in the order in which the calls made them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/Parser/ObjectWaitQueries.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class ObjHelperTest : public SceneTest {
protected:
    // Adds the variable to the map returned by pushCurVal. The tests depend on the name being
    // taken; the value 1.0 plays no part in them.
    static void UserVar(const tstring& name) {
        CoreHelper::SysVars().userVars.pushCurVal()[name] = VNVar(1.0f, VNVarRange::DATA);
    }
    // Keeps the order of the list, so ElementsAre on the result checks the search order as well as
    // the names found.
    static std::vector<tstring> Names(const ObjList& objects) {
        std::vector<tstring> names;
        for (const auto& obj : objects) names.push_back(obj->getName());
        return names;
    }
};

TEST_F(ObjHelperTest, NameRules) {
    UserVar(L"score");
    struct Case {
        const char* name;
        const wchar_t* objName;
        bool valid;
        std::vector<std::wstring> log;
    };
    // A digit in front is refused ("12", "3d") but a minus sign in front of one is accepted
    // ("-3"). Most refusals are silent; a type name and an existing user variable are the two that
    // log a reason.
    const Case cases[] = {
        {"Word", L"hero", true, {}},
        {"MinusNumber", L"-3", true, {}},
        {"Empty", L"", false, {}},
        {"Dot", L"a.b", false, {}},
        {"Slash", L"a/b", false, {}},
        {"Number", L"12", false, {}},
        {"LeadingDigit", L"3d", false, {}},
        {"True", L"true", false, {}},
        {"False", L"false", false, {}},
        {"TypeKeyword", L"camera", false, {L"(isValidObjNameFormat) name:camera overlaps with type name"}},
        {"UserVariable",
         L"score",
         false,
         {L"(warning) (isValidObjNameFormat) name: 'score', is an already existing user var name."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidObjNameFormat(c.objName), c.valid);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(ObjHelperTest, LookupByName) {
    const auto bg1 = Added(L"bg1");
    UserVar(L"score");
    EXPECT_EQ(getObjWithName(L""), nullptr);
    // Surrounding quotes are dropped before the lookup: a bare pair counts as an empty name and
    // gives null, while the quoted bg1 finds the object bg1.
    EXPECT_EQ(getObjWithName(L"\"\""), nullptr);
    EXPECT_EQ(getObjWithName(L"\"bg1\""), bg1);
    EXPECT_EQ(getObjWithName(L"vn_root").get(), &Root());
    // Nothing in the tree is called score, yet the lookup gives back an object of kind variable,
    // so a non-null result does not prove that a scene object exists.
    EXPECT_EQ(getObjWithName(L"score")->getNType(), NType::variable);
    EXPECT_EQ(getObjWithNType(NType::root).get(), &Root());
}

TEST_F(ObjHelperTest, WhatIsNotAliveIsNotFoundNorAnythingBelowIt) {
    const auto parent = Added(L"parent");
    Attach(*parent, Probe(L"child", NType::cg));
    Line(2);
    parent->Destroy();
    // Attached after the parent was destroyed and not destroyed itself, so it stays hidden because
    // the search does not go below a dead parent.
    Attach(*parent, Probe(L"late"));
    EXPECT_EQ(getObjWithName(L"parent"), nullptr);
    EXPECT_EQ(getObjWithName(L"late"), nullptr);
    EXPECT_EQ(getObjWithNType(NType::cg), nullptr);
    EXPECT_THAT(getObjsWithNType(NType::empty), IsEmpty());
}

TEST_F(ObjHelperTest, SearchDecidesBetweenChangingAndMaking) {
    const auto hero = Added(L"hero", NType::cg);
    UserVar(L"score");
    struct Case {
        const char* name;
        const wchar_t* objName;
        NTypeSet range;
        bool found;
        bool valid;
        std::vector<std::wstring> log;
    };
    // A valid search with an entity means the object can be changed; valid without one means the
    // name is free. An empty name or empty range fails silently, while a clash with another kind
    // or a variable logs the reason. NType::all is matched literally here, so {all} does not
    // accept the cg hero.
    const Case cases[] = {
        {"Found", L"hero", {NType::cg, NType::bg}, true, true, {}},
        {"Free", L"villain", {NType::cg}, false, true, {}},
        {"EmptyName", L"\"\"", {NType::cg}, false, false, {}},
        {"EmptyRange", L"hero", {}, false, false, {}},
        {"OtherKind",
         L"hero",
         {NType::var_checker},
         false,
         false,
         {L"name:'hero' is being used by different ntype! (actual: cg) (search_range: var_checker)"}},
        {"AllIsNoWildcard",
         L"hero",
         {NType::all},
         false,
         false,
         {L"name:'hero' is being used by different ntype! (actual: cg) (search_range: all)"}},
        {"UserVariable",
         L"score",
         {NType::cg},
         false,
         false,
         {L"name:'score' is a variable's name, which no object can take"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjSearchResult result = searchObjWithName(c.objName, c.range, true);
        // A name held by an object of the wrong kind also gives null, so the holder is not handed
        // out by mistake.
        EXPECT_EQ(result.foundEntity, c.found ? hero : nullptr);
        EXPECT_EQ(result.is_valid_search, c.valid);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(ObjHelperTest, CollectingByKindLeavesOutTheBacklogsLineObjects) {
    Added(L"a", NType::cg);
    Added(L"~vn_backlog_1", NType::text);
    const auto b = Added(L"b", NType::bg);
    // Here NType::all does act as a wildcard, and the order is camera, cursor, root, then the
    // root's children as they were added. The ~vn_backlog_1 object is in the tree but is left out.
    EXPECT_THAT(Names(getObjsWithNTypes({NType::all})),
                ElementsAre(L"vn_sys_camera", L"vn_mousecursor", L"vn_root", L"a", L"b"));
    EXPECT_THAT(Names(getObjsWithNTypes({NType::cg, NType::bg})), ElementsAre(L"a", L"b"));
    Line(2);
    b->Destroy();
    EXPECT_THAT(Names(getObjsWithNType(NType::bg)), IsEmpty());
}

// The collecting searches take the mouse cursor, after the camera and before the scene; the
// lookups of one object by name or kind do not see it.
TEST_F(ObjHelperTest, CollectingSearchesTakeTheCursorAfterTheCamera) {
    Added(L"vn_mouse", NType::cg);
    EXPECT_THAT(Names(getObjsWithNameRegex(L"vn_.*", true)),
                ElementsAre(L"vn_sys_camera", L"vn_mousecursor", L"vn_root", L"vn_mouse"));
    EXPECT_THAT(Names(getObjsWithNType(NType::sysMouseCursor)), ElementsAre(L"vn_mousecursor"));
    EXPECT_EQ(getObjWithName(L"vn_mousecursor"), nullptr);
    EXPECT_EQ(getObjWithNType(NType::sysMouseCursor), nullptr);
}

TEST_F(ObjHelperTest, PatternsMatchWholeNames) {
    Added(L"hero1", NType::bg);
    Added(L"hero", NType::cg);
    EXPECT_THAT(Names(getObjsWithNameRegex(L"hero", true)), ElementsAre(L"hero"));
    EXPECT_THAT(Names(getObjsWithNameRegex(L"hero.*", true)), ElementsAre(L"hero1", L"hero"));
    EXPECT_THAT(Names(getObjsWithNameRegex(L"hero.*", NTypeSet{NType::bg})), ElementsAre(L"hero1"));
    // An empty pattern finds nothing, rather than matching everything.
    EXPECT_THAT(getObjsWithNameRegex(L"", true), IsEmpty());
    EXPECT_THAT(getObjsWithNameRegex(L"hero(", true), IsEmpty());
    EXPECT_THAT(Log(), ElementsAre(L"[getObjsWithNameRegex] regex error: hero("));
    // The same broken pattern logs an error in the overload taking a bool but fails silently in
    // the one taking a kind set. The empty log below relies on the previous check having emptied
    // it.
    EXPECT_THAT(getObjsWithNameRegex(L"hero(", NTypeSet{NType::bg}), IsEmpty());
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(ObjHelperTest, FreeNames) {
    EXPECT_EQ(create_random_obj_name(), L"id0");
    // Asking for a name does not reserve it: id0 is offered again until an object really takes it.
    EXPECT_EQ(create_random_obj_name(), L"id0");
    Added(L"id0");
    EXPECT_EQ(create_random_obj_name(), L"id1");

    Added(L"bg0");
    Added(L"bg1");
    EXPECT_EQ(create_random_obj_name_with_prefix(L"bg"), L"bg2");
    const auto bg2 = Added(L"bg2");
    Line(2);
    bg2->Destroy();
    // bg2 is dead by now, but counting goes on to bg3. Once Update has reset the counters, the
    // live bg0 and bg1 are passed over and bg2 is offered again, so a dead object does not keep
    // its name.
    EXPECT_EQ(create_random_obj_name_with_prefix(L"bg"), L"bg3");
    Objects().Update();  // outside play mode the counters start again
    EXPECT_EQ(create_random_obj_name_with_prefix(L"bg"), L"bg2");
}

TEST_F(ObjHelperTest, WithoutTweenControlsNoObjectHoldsATweenWait) {
    Added(L"hero");
    ObjectWaitQueries* queries = ObjectWaitQueries::InstalledOrNull();
    ASSERT_NE(queries, nullptr) << "the object manager answers the parser's tween wait";
    // Neither an object without tween controls nor a name that no object has keeps the wait going,
    // and an empty list counts as finished too.
    EXPECT_TRUE(queries->TweensFinished({L"hero", L"nobody"}));
    EXPECT_TRUE(checkTweensFinished({}));
}

}  // namespace
}  // namespace tdl::test
