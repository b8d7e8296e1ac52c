#pragma once

#include <string>
#include <vector>

#include "88.Managers/TweenMgr/TweenHelper.h"
#include "88.Managers/TweenMgr/TweenObjectTest.h"

namespace tdl::test {

// The tween commands run as single command lines for the main parser, on empty objects.
class TweenCommandTest : public TweenObjectTest {
protected:
    // One line executed for the main parser as a command line.
    static CommandResult Run(const std::wstring& line) {
        ParseHandler handler(line, ParseType::other_source);
        return handler.ParseLine_Actual(0, true, CommandResult::success);
    }

    // The object's first running tween of that type; a failed expectation and a blank
    // record when there is none.
    static TweenInfo TweenOf(const std::wstring& name, TweenType type) {
        const std::optional<TweenInfo> found = Ctrl(*getObjWithName(name)).GetTweenOfType(type);
        EXPECT_TRUE(found.has_value()) << "no tween of type " << static_cast<int>(type);
        return found.value_or(TweenInfo(std::monostate{}, TweenType::NoEffect, TweenMethod::Linear, {}, {}, {}, false));
    }
};

}  // namespace tdl::test
