#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "88.Managers/ResourceMgrs/FontMgr/GlyphAtlas.h"
#include "88.Managers/ResourceMgrs/FontMgr/GlyphMemory.h"
#include "support/FontFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

// Each font's glyph pictures keep within the font's budget, and all fonts' together within
// one more: 70 fonts drawing a line each at the largest size took 7.8 GB before the player
// was stopped. The budget of all fonts is lowered here to three pages beyond what is held, so
// that a few fonts fill it.
namespace tdl {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr std::size_t kPage = std::size_t{GlyphAtlas::kPageSize} * GlyphAtlas::kPageSize;
constexpr int kFonts = 6;

class GlyphMemoryOfAllFonts : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = test::MissingTestFont(test::TestFont::dejaVuSans); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        const std::string font = test::ReadTestFont(test::TestFont::dejaVuSans);
        for (int i = 1; i <= kFonts; ++i) project.Write("Data/Fonts/f" + std::to_string(i) + ".ttf", font);
        memory.SetBudgetTexels(memory.HeldTexels() + 3 * kPage);
    }
    void TearDown() override { memory.SetBudgetTexels(budget); }

    GlyphMemory& memory = *GlyphMemory::Shared();
    const std::size_t budget = memory.BudgetTexels();
    test::TempProject project;
};

// One letter at the largest size opens a page of its font's own. The fourth font finds the
// memory of all fonts full: its letter is drawn blank with one line, and so is the fifth's
// without another.
TEST_F(GlyphMemoryOfAllFonts, AGlyphPastItIsDrawnBlankWithOneLine) {
    std::string script;
    for (int i = 1; i <= kFonts; ++i) {
        script += "text t" + std::to_string(i) + " 0 0 0 f" + std::to_string(i) + ".ttf 1024 \"A\"\n";
    }
    project.Write("Data/Scripts/main.txt", script + "var after = 1\n");
    test::ScriptRunner runner(project);
    ASSERT_TRUE(runner.Start(L"main.txt"));
    runner.RunUntilIdle(20);
    EXPECT_EQ(runner.Var(L"after"), L"1");
    std::vector<std::wstring> full;
    for (const std::wstring& line : runner.Log()) {
        if (line.find(L"glyph memory") != std::wstring::npos) full.push_back(line);
    }
    ASSERT_EQ(full.size(), 1u) << "once for all fonts";
    EXPECT_THAT(full[0], StartsWith(L"glyph memory of all fonts full ("));
    EXPECT_THAT(full[0], HasSubstr(L"/fonts/f4.ttf U+0041 at size 1024 ("));
    EXPECT_THAT(full[0], HasSubstr(L"and the glyphs after it that need more room are drawn blank"));
    EXPECT_LE(memory.HeldTexels(), memory.BudgetTexels());
}

}  // namespace
}  // namespace tdl
