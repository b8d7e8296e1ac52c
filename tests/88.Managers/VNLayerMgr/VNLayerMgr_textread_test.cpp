#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "../ParserMgr/ParserTestBase.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "support/SteeredServices.h"

namespace tdl::test {
namespace {

// The text area a test shows: none, revealing its text, or done with it.
enum class Area { none, revealing, idle };

// The main parser stopped at the end of a text (PARSE_FIN) under a text reading method; each
// Frame moves the clock on and lets the layer apply the method once, as the frame does.
class TextReading : public ParserTestBase {
protected:
    void SetUp() override {
        // Outside play mode the read-line tracker leaves the method as the test sets it.
        StartMain("\n", Editor());
        services.emplace().currentTextArea = [this]() -> std::optional<ScriptServices::TextArea> {
            if (area == Area::none) return std::nullopt;
            return ScriptServices::TextArea{L"area", area == Area::revealing, 1.0f};
        };
    }
    void TearDown() override { services.reset(); }

    void Read(TextReadMethod method, float autoWaitMs, ParserState state = ParserState::PARSE_FIN) {
        Sys().sysTextReadMethod = method;
        runner->SetVar(L"vn_sysAutoWait", VNVar(autoWaitMs, VNVarRange::SYSTEM));
        Mgr().MainParser()->_ParserState = state;
    }
    void Frame(double advanceMs = 0) {
        runner->Clock().AdvanceMs(advanceMs);
        CVNLayerMgr::GetInstance().ApplyTextreadMethod();
    }
    static ParserState State() { return Mgr().MainParser()->getParserState(); }

    Area area = Area::idle;
    std::optional<SteeredServices> services;
};

struct ReadCase {
    const char* name;
    TextReadMethod method;
    Area area;
    float autoWaitMs;
    ParserState before;
    ParserState after;  // after one frame
};

constexpr auto kFin = ParserState::PARSE_FIN;
constexpr auto kCont = ParserState::PARSE_CONT;
constexpr auto kWaitTime = ParserState::WAIT_TIME;

const ReadCase kReadCases[] = {
    {"AutomaticWithoutWaitReleasesAtOnce", TextReadMethod::automatic, Area::idle, 0, kFin, kCont},
    {"AutomaticWithoutTextAreaReleasesWithoutWait", TextReadMethod::automatic, Area::none, 4500, kFin, kCont},
    {"AutomaticWaitsWhileTheTextIsRevealed", TextReadMethod::automatic, Area::revealing, 0, kFin, kFin},
    {"AutomaticLeavesOtherWaits", TextReadMethod::automatic, Area::none, 0, kWaitTime, kWaitTime},
    {"SkippingWaitsWhileTheTextIsRevealed", TextReadMethod::skip, Area::revealing, 0, kFin, kFin},
    {"SkippingReleasesOnceTheTextIsShown", TextReadMethod::skip, Area::idle, 4500, kFin, kCont},
    {"SkippingWithoutTextAreaReleases", TextReadMethod::skip, Area::none, 4500, kFin, kCont},
    {"SkippingLeavesOtherWaits", TextReadMethod::skip, Area::none, 0, kWaitTime, kWaitTime},
    {"NormalReadingReleasesNothing", TextReadMethod::normal, Area::none, 0, kFin, kFin},
    {"TheIgnoredMethodReleasesNothing", static_cast<TextReadMethod>(3), Area::none, 0, kFin, kFin},
};

class TextReadingCases : public TextReading, public testing::WithParamInterface<ReadCase> {};

TEST_P(TextReadingCases, OneFrame) {
    const ReadCase& c = GetParam();
    area = c.area;
    Read(c.method, c.autoWaitMs, c.before);
    Frame();
    EXPECT_EQ(State(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextReadingCases, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& test) { return std::string(test.param.name); });

TEST_F(TextReading, AutomaticReadingWaitsFromTheFirstFrameAfterTheText) {
    Read(TextReadMethod::automatic, 4500);
    Frame();
    Frame(4000);
    Frame(499);
    EXPECT_EQ(State(), kFin) << "4499 ms";
    Frame(1);
    EXPECT_EQ(State(), kCont) << "4500 ms";
}

// Switching automatic reading off does not stop its clock: on again later, the wait is over.
TEST_F(TextReading, AWaitInterruptedBySwitchingOffIsOverWhenSwitchedOnLater) {
    Read(TextReadMethod::automatic, 4500);
    Frame();
    Frame(1000);
    Sys().sysTextReadMethod = TextReadMethod::normal;
    Frame(10000);
    EXPECT_EQ(State(), kFin);
    Sys().sysTextReadMethod = TextReadMethod::automatic;
    Frame();
    EXPECT_EQ(State(), kCont);
}

TEST_F(TextReading, AnUnknownMethodIsReportedEveryFrame) {
    Read(static_cast<TextReadMethod>(7), 0);
    Messages();
    Frame();
    Frame();
    const std::vector<std::wstring> logged = Messages();
    EXPECT_EQ(std::ranges::count(logged, L"(ApplyTextreadMethod) INVALID STEXT READ METHOD: 7"), 2);
    EXPECT_EQ(State(), kFin);
}

// The search for voice objects is kept out of the log; the log is left as it was found.
TEST_F(TextReading, AutomaticReadingLeavesTheLogSwitchedAsItWas) {
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active);
        CLogMgr::GetInstance().SetActive(active);
        Read(TextReadMethod::automatic, 0);
        Frame();
        EXPECT_EQ(State(), kCont);
        EXPECT_EQ(CLogMgr::GetInstance().IsActive(), active);
    }
}

}  // namespace
}  // namespace tdl::test
