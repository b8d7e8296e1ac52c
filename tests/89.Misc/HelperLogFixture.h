#pragma once

#include <gtest/gtest.h>

#include <string>

#include "88.Managers/LogMgr/LogMgr.h"
#include "support/LogCapture.h"

namespace tdl::test {

// A running log manager whose written text the test reads back.
class HelperLogTest : public testing::Test {
protected:
    void SetUp() override {
        CLogMgr::Create();
        CLogMgr::GetInstance().SetActive(true);
    }
    void TearDown() override { CLogMgr::Destroy(); }

    static std::wstring Logged() {
        CLogMgr::GetInstance().Flush();
        return CLogMgr::GetInstance().GetLogText(true);
    }

    LogCapture capture;
};

}  // namespace tdl::test
