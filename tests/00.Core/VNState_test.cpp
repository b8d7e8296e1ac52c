/*
 * Checks what a new snapshot holds and how the static accessors of CoreHelper reach the newest
 * snapshot in the core's list. The accessors look the snapshot up again at each call, so the tests
 * change the list or a snapshot's members and then ask once more. The core and the stream loader
 * are global: a test that creates them destroys them at its end, the loader before the core, so
 * that the next test starts without them.
 */
#include "00.Core/VNState/VNState.h"

#include <gtest/gtest.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "support/LogCapture.h"
#include "support/MainParserLine.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

TEST(VNState, NewSnapshotHoldsDefaultSettingsAndEmptySlots) {
    VNState state;
    ASSERT_TRUE(state.pSysVars);
    ASSERT_TRUE(state.pEntities);
    EXPECT_TRUE(state.pSysVars->allow_render.getCurVal(true));
    EXPECT_EQ(state.pSysVars->screenSpaceStack.getCurVal(true).front().name, L"vn_screen_space_main");
    EXPECT_FALSE(state.pEntities->pCamera);
    EXPECT_FALSE(state.pEntities->pSystemEntity);
}

TEST(CoreStateAccessors, WithoutACoreOnlyTheSafeTestsStayQuiet) {
    test::LogCapture capture;
    EXPECT_FALSE(CoreHelper::SysVars_Exists());
    EXPECT_EQ(capture.DebuggerText(), L"");

    CoreHelper::SysVars().light_mode._default = 3;  // lands in a scratch record
    // The two strings are the text of the failed condition and the function it failed in, so
    // renaming either one in the accessors breaks this expectation.
    EXPECT_TRUE(capture.ReportedCheck(L"SysVars_Exists()", L"SysVars"));
    EXPECT_EQ(CoreHelper::VNStateCount(), 0);
    EXPECT_TRUE(capture.ReportedCheck(L"CoreMgr::Exists()", L"VNStateCount"));
    // The report names CurVNState, not Entities, because Entities reaches its record through that
    // accessor.
    CoreHelper::Entities();
    EXPECT_TRUE(capture.ReportedCheck(L"vnstates.empty() == false", L"CurVNState"));
}

TEST(CoreStateAccessors, TheNewestSnapshotIsTheCurrentOne) {
    HostApp app(RunMode::editor);
    CoreMgr& core = CoreMgr::Create(&app);
    {
        // This capture ends with the block, which keeps the check failed on purpose here out of
        // the second capture, expected to stay empty to the end.
        test::LogCapture capture;
        EXPECT_FALSE(CoreHelper::SysVars_Exists());
        EXPECT_EQ(CoreHelper::VNStateCount(), 0);
        CoreHelper::CurVNState();
        EXPECT_TRUE(capture.ReportedCheck(L"vnstates.empty() == false", L"CurVNState"));
    }
    test::LogCapture capture;
    core.vnstates.push_back(std::make_shared<VNState>());
    core.vnstates.push_back(std::make_shared<VNState>());
    EXPECT_TRUE(CoreHelper::SysVars_Exists());
    EXPECT_EQ(CoreHelper::VNStateCount(), 2);
    // Addresses are compared, so an accessor that handed out a copy would fail.
    EXPECT_EQ(&CoreHelper::CurVNState(), core.vnstates.back().get());
    EXPECT_EQ(&CoreHelper::SysVars(), core.vnstates.back()->pSysVars.get());
    EXPECT_EQ(&CoreHelper::Entities(), core.vnstates.back()->pEntities.get());

    // A load that replaces the settings is seen at once; a snapshot without them is none.
    core.vnstates.back()->pSysVars = std::make_shared<SysVars>();
    EXPECT_EQ(&CoreHelper::SysVars(), core.vnstates.back()->pSysVars.get());
    core.vnstates.back()->pSysVars.reset();
    EXPECT_FALSE(CoreHelper::SysVars_Exists());
    EXPECT_EQ(capture.DebuggerText(), L"");
    CoreMgr::Destroy();
}

TEST(CoreStateAccessors, MessageBoxScriptExistsOnlyWhenItCanBeLoaded) {
    test::TempProject project;
    project.Write("Data/Scripts/sys/msgbox.txt", "wait 1\n");
    EXPECT_FALSE(CoreHelper::MsgboxScriptExists()) << "no core";

    test::MainParserLine line(5);
    HostApp app(RunMode::editor);
    CoreMgr::Create(&app);
    CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
    SysVars& vars = CoreHelper::SysVars();
    vars.sysMsgboxScript.pushCurVal() = NFilepath(L"Scripts/sys/msgbox.txt");
    EXPECT_FALSE(CoreHelper::MsgboxScriptExists()) << "no stream loader";

    CStreamLoadMgr::Create(std::uint8_t{1});
    ASSERT_TRUE(CStreamLoadMgr::GetInstance().Init(project.ReadDirectory(), project.WriteDirectory()));
    EXPECT_TRUE(CoreHelper::MsgboxScriptExists());
    const std::pair<const wchar_t*, const wchar_t*> missing[] = {{L"Missing", L"Scripts/sys/none.txt"},
                                                                 {L"Empty", L""}};
    line.Set(6);
    for (const auto& [name, path] : missing) {
        vars.sysMsgboxScript.pushCurVal() = NFilepath(path);
        EXPECT_FALSE(CoreHelper::MsgboxScriptExists()) << name;
    }
    line.Set(4);
    EXPECT_FALSE(CoreHelper::MsgboxScriptExists()) << "rolled back before the path was set: the undefined path";
    CStreamLoadMgr::Destroy();
    CoreMgr::Destroy();
}

}  // namespace
}  // namespace tdl
