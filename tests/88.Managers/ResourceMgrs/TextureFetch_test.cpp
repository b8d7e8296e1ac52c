#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "support/ImageFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

// A script's image command as the handlers will use the fetch: a probe command that asks
// for its argument and answers what the fetch answered.
TEST(TextureFetchTest, CommandsWaitForTheBackgroundDecodeThenGoOn) {
    test::TempProject project;
    project.Write("Data/Images/a.png", test::Png8(1, 1, 3, {1, 2, 3}));
    project.Write("Data/Scripts/main.txt", "probe \"\"\nprobe walk\nprobe a.png\nprobe a.png\n");
    test::ScriptRunner runner(project);
    std::vector<std::optional<CommandResult>> results;
    runner.AddCommand(L"probe", [&](const ParseInfo& info) {
        const auto result =
            CTextureMgr::GetInstance().TriggerFetchResource_IfNeeded(info.tokens.at(1), StreamLifetime::temporary);
        results.push_back(result);
        return result.value_or(CommandResult::success);
    });
    CoreHelper::SysVars().animResCache.pushCurVal()[L"walk"] = {};
    ASSERT_TRUE(runner.Start(L"main.txt"));
    runner.RunUntilIdle();

    ASSERT_GE(results.size(), 5u);
    EXPECT_EQ(results[0], CommandResult::failed);
    EXPECT_EQ(results[1], std::nullopt);
    EXPECT_EQ(results[2], CommandResult::wait_threaded_fetch);
    // The line is read again until the decode is done; the image is pooled by then.
    EXPECT_EQ(results[results.size() - 2], std::nullopt);
    EXPECT_EQ(results.back(), std::nullopt);
    CStreamLoadMgr::GetInstance().StopWorker();
}

}  // namespace
}  // namespace tdl
