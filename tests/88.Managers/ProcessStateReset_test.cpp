/*
 * Runs a table of cases, each a pair of plain functions: one changes engine state that outlives a
 * single test, the other reports whether the change is in force. For each case the loop sets the
 * state, asserts that it shows, resets the process state and expects it gone. The cases share one
 * GL context and one detached script side, which is installed again after each reset.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "80.Obj/00/IdleChildLists.h"
#include "88.Managers/ParserMgr/Parser/LineForms.h"
#include "88.Managers/RenderMgr/GLState/BlendMode.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/TweenMgr/Tween/TweenInfo.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Memory/ProcessState.h"
#include "support/DetachedScriptSide.h"
#include "support/GlContext.h"

namespace tdl {
namespace {

// Engine state that one test could otherwise leave to the next: each case sets it, sees
// that it took, and sees it back at its start after the reset.
TEST(ProcessStateReset, StartsTheEngineStateItHoldsOver) {
    if (!test::GlContext::Shared()) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    // Static, so the lambdas below can name it without a capture and still convert to plain
    // function pointers.
    static const CNode::ChildList particlesAlone;
    struct Case {
        const char* name;
        void (*set)();
        bool (*isSet)();
    } const cases[] = {
        {"LoadedResourceBytes", [] { AddLoadedResourceBytes(1'000); }, [] { return GetLoadedResourceBytes() != 0; }},
        {"AppliedBlendMode", [] { CGLState::SetBlendMode(BlendAdd); },
         [] {
             // An equal mode is not sent to GL again, so an unchanged count means BlendAdd is
             // still held as applied.
             const std::uint64_t before = platform::gl::BlendApplicationCount();
             CGLState::SetBlendMode(BlendAdd);
             return platform::gl::BlendApplicationCount() == before;
         }},
        {"PendingLoopCommand", [] { TweenHelper::setPendingLoopInfo(TweenPlayType::loop, 3); },
         [] {
             // The pending loop shows only in a tween that takes it, so each check makes a new
             // one.
             TweenInfo tween(L"x", TweenType::VarChange, TweenMethod::Linear,
                             {TweenInfo::DurationType::total_time_ms, 10, false}, {0}, {1}, false);
             TweenHelper::setTweenLoopInfo(tween);
             return tween.tween_play_type == TweenPlayType::loop;
         }},
        {"LineFormCaching", [] { LineForms::SetCaching(false); }, [] { return !LineForms::Caching(); }},
        {"ParseStopRequest", [] { CoreHelper::CoreVars().SetParseStopRequested(true); },
         [] {
             // The request was made through another CoreVars, so reading it here shows that it is
             // not held per object.
             CoreVars outsidePlay;
             outsidePlay.gameplaymode = false;
             return outsidePlay.IsParseStopRequested();
         }},
        {"IdleChildListNoted", [] { IdleChildLists::Before(particlesAlone).After(); },
         [] { return IdleChildLists::Holds(particlesAlone); }},
    };
    // The reset lets the installed script side go as well; the checks build records that ask it.
    test::DetachedScriptSide detached;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        // Without this, a case whose setter did nothing would pass the check after the reset.
        ASSERT_TRUE(c.isSet()) << "the case does not set it";
        platform::ProcessState::Reset();
        ScriptSide::Install(&detached);
        EXPECT_FALSE(c.isSet());
    }
}

}  // namespace
}  // namespace tdl
