#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "00.Core/CoreHelper.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "support/LogCapture.h"
#include "support/LoggedText.h"
#include "support/TempProject.h"

namespace tdl::test {

// A temporary project, a log manager whose text the test reads, and the core's record
// reset around each test.
class LoaderTestBase : public testing::Test {
protected:
    void SetUp() override {
        CoreHelper::CoreVars(true);
        CLogMgr::Create();
        CLogMgr::GetInstance().SetActive(true);
    }
    void TearDown() override {
        CLogMgr::Destroy();
        CoreHelper::CoreVars(true);
    }

    // What was logged since the last call, without the timing lines of every load.
    static std::wstring Logged() { return TakeLoggedText({L"LogClockPassed: "}); }

    static bool Contains(const std::wstring& text, const std::wstring& part) {
        return text.find(part) != std::wstring::npos;
    }

    // Waits, within a generous limit, until no fetch is pending.
    static bool WaitUntilIdle(CStreamLoadMgr& loader) { return loader.WaitUntilFetchIdle(std::chrono::seconds(60)); }

    // Init with the project's read and write directories.
    bool InitOn(CStreamLoadMgr& loader) { return loader.Init(project.ReadDirectory(), project.WriteDirectory()); }

    LogCapture capture;
    TempProject project;
};

}  // namespace tdl::test
