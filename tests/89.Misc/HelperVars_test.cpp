/*
 * Tests the two checks that tell whether a list of variable names refers to numbers or to strings.
 * The fixture builds a core with one state, sets the current line to 10 and fills the user
 * variables there; the checks find the names through that global core. The last test moves the
 * current line, because a variable counts from the line at which it was set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/HelperVars.h"
#include "support/LogCapture.h"
#include "support/MainParserLine.h"

namespace tdl::NHelper {
namespace {

class HelperVars : public testing::Test {
protected:
    void SetUp() override {
        CoreMgr::Create(&_app).vnstates.push_back(std::make_shared<VNState>());
        line.Set(10);
        auto& vars = CoreHelper::SysVars().userVars.pushCurVal();
        vars[L"n_int"] = VNVar(3.f, VNVarRange::DATA);
        vars[L"n_float"] = VNVar(2.5f, VNVarRange::TEMP_LOCAL);
        vars[L"s"] = VNVar(tstring(L"text"), VNVarRange::DATA);
        vars[L"b"] = VNVar(true, VNVarRange::DATA);
        vars[L"no_value"] = VNVar(1.f, VNVarRange::DATA);
        // The name stays in the map with its value taken away, which is another case than an
        // unknown name: this one is reported, an unknown one is not.
        vars[L"no_value"].value.reset();
    }
    void TearDown() override { CoreMgr::Destroy(); }

    HostApp _app{RunMode::editor};
    test::MainParserLine line;
    test::LogCapture capture;
};

TEST_F(HelperVars, ChecksTheTypeOfEveryNamedVariable) {
    struct Case {
        const char* name;
        std::vector<tstring> names;
        bool numbers;
        bool strings;
    };
    // An empty list passes both checks, since no name speaks against it. One name of the wrong
    // type, or one that is unknown, fails the whole list: n_int together with s is false for both.
    const Case cases[] = {
        {"EmptyList", {}, true, true},
        {"IntAndFloat", {L"n_int", L"n_float"}, true, false},
        {"String", {L"s"}, false, true},
        {"Bool", {L"b"}, false, false},
        {"Mixed", {L"n_int", L"s"}, false, false},
        {"Unknown", {L"n_int", L"missing"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckVarsAreNumbers(c.names), c.numbers);
        EXPECT_EQ(CheckVarsAreStrings(c.names), c.strings);
    }
    EXPECT_EQ(capture.DebuggerText(), L"");
}

TEST_F(HelperVars, VariableWithoutValueIsAFailedCheck) {
    EXPECT_FALSE(CheckVarsAreNumbers({L"n_int", L"no_value"}));
    EXPECT_FALSE(CheckVarsAreStrings({L"no_value"}));
    // With a core and no log, reports go to the host's error box.
    std::wstring text;
    for (const auto& box : capture.MessageBoxes()) text += utf8ToWide(box.second);
    EXPECT_NE(text.find(L"FAILED CHECK: iter->second.val \n\nFILE: Tandrel/Code/89.Misc/HelperVars.cpp"),
              std::wstring::npos)
        << text;
    EXPECT_NE(text.find(L"\nFUNCTION:CheckVarsAreNumbers\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"\nFUNCTION:CheckVarsAreStrings\n"), std::wstring::npos);
}

TEST_F(HelperVars, VariablesSetAfterTheCurrentLineAreRolledBack) {
    line.Set(20);
    CoreHelper::SysVars().userVars.pushCurVal()[L"later"] = VNVar(1.f, VNVarRange::DATA);
    EXPECT_TRUE(CheckVarsAreNumbers({L"later"}));
    line.Set(15);
    EXPECT_FALSE(CheckVarsAreNumbers({L"later"}));
    EXPECT_TRUE(CheckVarsAreNumbers({L"n_int"}));
}

}  // namespace
}  // namespace tdl::NHelper
