#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "88.Managers/ColliderMgr/ColliderTest.h"

// Objects that evaluate an expression of the script's again and again: a checker each
// fixed step, a button's highlight condition each frame, a face collision's condition each
// pass its objects face each other.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::IsEmpty;

constexpr const wchar_t* kMissing = L"(warning) [getVariableValue] value:'zz' DOES NOT EXIST";

class WatchedExpressionTest : public ColliderTest {
protected:
    static void Lines(std::initializer_list<const wchar_t*> lines) {
        for (const wchar_t* line : lines) ASSERT_EQ(Line(line), CommandResult::success) << line;
    }
    // Two tile objects facing each other, and a face check between them under `condition`.
    static void FacingTiles(const std::wstring& condition) {
        WalkArea({16, 16});
        TileObject(L"a", L"ga", {5, 5}, kTileDirectionDown);
        TileObject(L"b", L"gb", {4, 5}, kTileDirectionRight);
        Lines({(L"onFaceCollision ga gb left \"" + condition + L"\" \"note face\"").c_str()});
    }
    // Frames with a fixed step each, and what was logged since the last call, these frames
    // included.
    std::vector<std::wstring> SaidWith(int frames) {
        for (int i = 0; i < frames; ++i) Frame(1);
        return Messages();
    }
    static constexpr int kFrames = 12;
};

// The warning that `zz` does not exist is said once, not at every evaluation, and so is a
// failure of the expression; once `zz` has existed and is gone again, they are said once
// more. The same for each kind of object.
TEST_F(WatchedExpressionTest, AMissingVariableIsReportedOnceUntilItExists) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a checker whose expression fails",
         [] {
             Lines({L"datavar n = 1", L"varChecker c \"10 / n + zz\" note c {}"});
         }},
        {"a checker over the name alone", [] { Lines({L"varChecker c zz note c {}"}); }},
        {"a button's highlight condition",
         [] {
             Lines({L"button b hero.png 0 0 0 note b", L"highlight_if b \"zz == 1\""});
         }},
        {"a button's highlight condition that fails",
         [] {
             Lines({L"datavar n = 1", L"button b hero.png 0 0 0 note b", L"highlight_if b \"10 / n + zz == 1\""});
         }},
        {"a face collision's condition", [] { FacingTiles(L"zz == 1"); }},
        {"a face collision's condition that fails",
         [] {
             Lines({L"datavar n = 1"});
             FacingTiles(L"10 / n + zz == 1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Messages();
        c.make();
        EXPECT_THAT(SaidWith(kFrames), Contains(kMissing).Times(1));
        Lines({L"datavar zz = 1"});
        EXPECT_THAT(SaidWith(kFrames), IsEmpty());
        Lines({L"eraseVars zz"});
        EXPECT_THAT(SaidWith(kFrames), Contains(kMissing).Times(1));
        EXPECT_THAT(SaidWith(kFrames), IsEmpty()) << "nothing is said again";
    }
}

}  // namespace
}  // namespace tdl::test
