/*
 * Checks FormatLocalTimeNow against patterns, since the time it reads is not fixed: conversions
 * are filled in, plain text is copied, and a result of 80 characters comes back empty.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Platform/Time/LocalTime.h"

namespace tdl::platform {
namespace {

TEST(LocalTime, FormatsTheCurrentTimeWithStrftimeConventions) {
    struct Case {
        const char* name;
        std::string format;
        const char* pattern;
    } const cases[] = {
        {"DayMonthYearTime", "%d-%m-%Y %H:%M:%S", R"(\d\d-\d\d-\d{4} [0-2]\d:[0-5]\d:[0-6]\d)"},
        {"NoConversionIsCopied", "plain text", "plain text"},
        {"Empty", "", ""},
        {"LongerThanTheBufferIsEmpty", std::string(80, 'x'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // regex_match needs the whole text to fit, so an empty pattern accepts only an empty
        // result.
        const std::string text = FormatLocalTimeNow(c.format);
        EXPECT_TRUE(std::regex_match(text, std::regex(c.pattern))) << text;
    }
}

}  // namespace
}  // namespace tdl::platform
