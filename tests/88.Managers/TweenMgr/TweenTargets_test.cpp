/*
 * Checks which objects the tokens of a tween command select, and which start values an object
 * supplies for each tween type. The fixture puts four objects into the starting screen space and a
 * fifth into another one. Most tests wrap tokens in a TokenView, pass it to TweenHelper and
 * compare the names of the objects found; the last one reads start values straight from an object.
 * The screen space on top of the stack at the time of the call affects the outcome, so pushes and
 * pops must stay paired.
 */
#include <algorithm>

#include "81.Components/NonDestroyable/CNonDestroyable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "TweenObjectTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Tokens = std::vector<std::wstring>;

// The names are picked to tell exact matches from patterns: "a" must not bring in "ab", while
// "a.*" must find both.
class TweenTargetsTest : public TweenObjectTest {
protected:
    void SetUp() override {
        // The base class starts the main script here, so it has to run before any object is
        // registered.
        TweenObjectTest::SetUp();
        for (const wchar_t* name : {L"a", L"b", L"ab", L"c"}) Empty(name);
        // An object of another screen space.
        Sys().screenSpaceStack.pushCurVal().push_back({L"menu", -1, true, L""});
        // Created while "menu" is the top entry; the pop that follows leaves "m" outside the space
        // the tests start in.
        Empty(L"m");
        Sys().screenSpaceStack.pushCurVal().pop_back();
    }

    // Keeps the order of the lookup result; a test that does not care about order has to sort or
    // compare unordered.
    static std::vector<std::wstring> Names(const std::vector<std::shared_ptr<NObj>>& objs) {
        std::vector<std::wstring> names;
        for (const auto& obj : objs) names.push_back(obj->getName());
        return names;
    }
};

// index is the position of the last token of the target list: 1 for a single name, 2 when a
// trailing comma carries the list on to the next token. spanLeft counts the tokens left in the
// view. It equals the full count except with allScreenSpaces, where four tokens become three
// because the lookup takes the option word out.
TEST_F(TweenTargetsTest, NamesListsPatternsKeywordsAndScopes) {
    struct Case {
        const char* name;
        Tokens tokens;
        std::vector<std::wstring> objs;
        int index;
        std::size_t spanLeft;
    } const cases[] = {
        {"one name", {L"move", L"a", L"10"}, {L"a"}, 1, 3},
        {"a list over tokens", {L"move", L"a,", L"b", L"10"}, {L"a", L"b"}, 2, 4},
        {"an ideographic comma", {L"move", L"a\u3001", L"c", L"10"}, {L"a", L"c"}, 2, 4},
        {"one token with a comma is a pattern", {L"move", L"a,b", L"10"}, {}, 1, 3},
        {"a pattern", {L"move", L"a.*", L"10"}, {L"a", L"ab"}, 1, 3},
        {"found twice counts once", {L"move", L"a.*,", L"a", L"10"}, {L"a", L"ab"}, 2, 4},
        {"nothing matches", {L"move", L"zz", L"10"}, {}, 1, 3},
        {"a bad pattern finds nothing", {L"move", L"a(", L"10"}, {}, 1, 3},
        {"other screen spaces need the option", {L"move", L"m", L"10"}, {}, 1, 3},
        {"every screen space", {L"move", L"m", L"10", L"allScreenSpaces"}, {L"m"}, 1, 3},
        {"a type keyword", {L"finishTweens", L"camera"}, {L"vn_sys_camera"}, 1, 2},
        {"not on camera", {L"move", L"!on_camera"}, {L"a", L"b", L"ab", L"c", L"vn_sys_camera"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NHelper::TokenView span(c.tokens);
        const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
        std::vector<std::wstring> names = Names(targets.objs);
        std::vector<std::wstring> want = c.objs;
        // Both sides are sorted, so a case states which objects are found and how often, not their
        // order; a duplicate would still show up.
        std::sort(names.begin(), names.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want);
        EXPECT_EQ(targets.index, c.index);
        EXPECT_EQ(span.size(), c.spanLeft);
    }
    // One message is expected for the whole table, so lookups that merely match nothing must stay
    // silent.
    EXPECT_THAT(Messages(), ElementsAre(L"[getObjsWithNameRegex] regex error: a("));
}

TEST_F(TweenTargetsTest, TheSameLevelAndTheFixedToScreenObjects) {
    // Repeats the entry under which the fixture created "m". The pattern ".*" fits every name, so
    // it is the option alone that narrows the result to "m".
    Sys().screenSpaceStack.pushCurVal().push_back({L"menu", -1, true, L""});
    Tokens tokens{L"move", L".*", L"sameLevelScreenSpaces"};
    NHelper::TokenView span(tokens);
    EXPECT_THAT(Names(TweenHelper::getTargetObjs(span, false).objs), ElementsAre(L"m"));
    // Back to the first space, or the second half would look for its objects from "menu".
    Sys().screenSpaceStack.pushCurVal().pop_back();

    // The table test finds "a" with the same keyword; marking its renderable as on_camera is the
    // only change, and it alone drops out.
    getObjWithName(L"a")
        ->GetAbstractState(NStateGetMethod::PUSH)
        .EmplaceComponent<CRenderable>()
        ->_camera_relationship = CameraRelationship::on_camera;
    Tokens notOnCamera{L"move", L"!on_camera"};
    NHelper::TokenView notSpan(notOnCamera);
    EXPECT_THAT(Names(TweenHelper::getTargetObjs(notSpan, false).objs),
                UnorderedElementsAre(L"b", L"ab", L"c", L"vn_sys_camera"));
}

TEST_F(TweenTargetsTest, DyingAndUndestroyableObjects) {
    auto a = getObjWithName(L"a");
    // The final true makes this a killing tween, which is what makes "a" count as dying. No frame
    // is stepped, so the object still exists during the lookups.
    Push(*a, Tween(*a, TweenType::Colour, {255, 255, 255, 255}, {255, 255, 255, 0}, 1000, TweenMethod::Linear, true));
    getObjWithName(L"b")->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CNonDestroyable>();
    Tokens tokens{L"fadeout", L"a,", L"b,", L"c"};
    NHelper::TokenView span(tokens);
    // The flag decides about dying objects: false leaves "a" out, true lets it in. The destroyable
    // lookup drops "a" as well as the protected "b", leaving "c".
    EXPECT_THAT(Names(TweenHelper::getTargetObjs(span, false).objs), ElementsAre(L"b", L"c"));
    EXPECT_THAT(Names(TweenHelper::getTargetObjs(span, true).objs), ElementsAre(L"a", L"b", L"c"));
    EXPECT_THAT(Names(TweenHelper::getDestroyableTargetObjs(span).objs), ElementsAre(L"c"));
}

TEST_F(TweenTargetsTest, InitialValuesOfAnObject) {
    auto a = getObjWithName(L"a");
    Transform(*a).SetXYR({1, 2, 3});
    Transform(*a).SetRotation({10, 20, 30});
    Colour(*a).SetColour({255, 0, 0, 128});
    EXPECT_THAT(TweenHelper::getInitVals(*a, TweenType::MoveX), ElementsAre(1.f));
    // The test sets R to 3 and never sets Z itself, yet Z reads 300. ZoomX likewise reads 100
    // without having been set.
    EXPECT_THAT(TweenHelper::getInitVals(*a, TweenType::MoveZ), ElementsAre(300.f));
    EXPECT_THAT(TweenHelper::getInitVals(*a, TweenType::MoveR), ElementsAre(3.f));
    EXPECT_THAT(TweenHelper::getInitVals(*a, TweenType::RotateY), ElementsAre(20.f));
    EXPECT_THAT(TweenHelper::getInitVals(*a, TweenType::ZoomX), ElementsAre(100.f));
    EXPECT_THAT(TweenHelper::getInitVals(*a, TweenType::Colour), ElementsAre(255.f, 0.f, 0.f, 128.f));
    // Pure red has hue 0, full saturation and lightness (255 + 0) / 2 of 255, hence 50. The fourth
    // value is the kCurrentValue marker, not the alpha of 128.
    EXPECT_THAT(TweenHelper::getInitVals(*a, TweenType::HSL),
                ElementsAre(0.f, 100.f, 50.f, TweenHelper::kCurrentValue));
    // Jump has no start value to read: the result is empty and one failed check is recorded. The
    // exact list also shows that none of the calls before it failed a check.
    EXPECT_THAT(TweenHelper::getInitVals(*a, TweenType::Jump), IsEmpty());
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("FAILED CHECK: false ")));
}

}  // namespace
}  // namespace tdl::test
