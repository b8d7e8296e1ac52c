/*
 * Checks that the enums print as readable names. A table gives each enum a type-erased printer,
 * its range of numbers and the gaps in it, and one parameterised test walks that range. A separate
 * test compares a few names letter by letter, which the walk cannot do because it knows only the
 * form of a name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "00.Core/CoreVars.h"
#include "00.Core/EventKind.h"
#include "00.Core/RunMode.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/NType.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseType.h"
#include "88.Managers/ParserMgr/Parser/ScriptType.h"
#include "88.Managers/ParserMgr/ParserState.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "88.Managers/VarParserMgr/TokenType.h"
#include "88.Managers/VarParserMgr/VNVar.h"

namespace tdl {
namespace {

// One enum as its printer sees it: every number from `first` to `last` has a name except
// those in `unnamed`.
struct EnumCase {
    // The type's name as printed, without its namespace: Calc::TokenType prints as TokenType. It
    // also becomes the name of the test case.
    const char* name;
    std::function<std::string(std::int64_t)> print;
    std::int64_t first;
    std::int64_t last;
    std::set<std::int64_t> unnamed;
};

// The highest number of the object type rows, so that a new row needs no change here.
constexpr std::int64_t LastTypeNumber() {
    // Each row of the included list expands to one assignment that keeps the larger number, so the
    // rows may stand in any order.
    std::int64_t last = 0;
#define TDL_OBJECT_TYPE(name, number, loader, creatingCommand) last = std::max<std::int64_t>(last, number);
#include "80.Obj/00/ObjectTypes.def"
#undef TDL_OBJECT_TYPE
    return last;
}

// Hides the enum's type behind a plain number, so that enums of different types fit in one table.
template <class E>
std::function<std::string(std::int64_t)> Printer() {
    return [](std::int64_t value) { return testing::PrintToString(static_cast<E>(value)); };
}

// An enumerator added after `last`, or in one of the gaps, makes the test fail until its row here
// is changed.
const EnumCase kEnums[] = {
    {"CommandResult", Printer<CommandResult>(), 0, 19, {6}},
    {"ParserState", Printer<ParserState>(), 0, 29, {7, 8, 27}},
    {"TokenType", Printer<Calc::TokenType>(), 0, 47, {21, 22, 23, 24, 41, 42}},
    {"RunMode", Printer<RunMode>(), 0, 4, {}},
    {"ScriptType", Printer<ScriptType>(), 0, 4, {}},
    {"ParseType", Printer<ParseType>(), 0, 1, {}},
    {"EventKind", Printer<EventKind>(), 0, 8, {}},
    {"EngineState", Printer<EngineState>(), 0, 3, {}},
    {"NType", Printer<NType>(), 0, LastTypeNumber(), {}},
    {"NRunState", Printer<NRunState>(), 0, 3, {}},
    {"VNVarRange", Printer<VNVarRange>(), 0, 5, {}},
    {"StreamDirectory", Printer<StreamDirectory>(), 0, 2, {}},
    {"StreamLifetime", Printer<StreamLifetime>(), 0, 2, {}},
    {"FetchResult", Printer<FetchResult>(), 0, 3, {}},
    {"DataMode", Printer<DataMode>(), 0, 3, {}},
};

class EnumNamesTest : public testing::TestWithParam<EnumCase> {};

TEST_P(EnumNamesTest, EveryValuePrintsItsNameAndAnUnknownValueItsNumber) {
    const EnumCase& c = GetParam();
    const std::string type = c.name;
    std::set<std::string> names;
    for (std::int64_t value = c.first; value <= c.last; ++value) {
        SCOPED_TRACE(value);
        const std::string text = c.print(value);
        if (c.unnamed.contains(value)) {
            // A gap prints as its number: 6 in the first row must give "CommandResult(6)".
            EXPECT_EQ(text, type + "(" + std::to_string(value) + ")");
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(text.rfind(type + "::", 0), 0u) << text;
        // The 2 stands for the "::", so at least one character must follow it.
        EXPECT_GT(text.size(), type.size() + 2) << text;
        EXPECT_TRUE(names.insert(text).second) << text << " names two values";
    }
    // One past the end must have no name: RunMode ends at 4, so 5 prints as "RunMode(5)".
    EXPECT_EQ(c.print(c.last + 1), type + "(" + std::to_string(c.last + 1) + ")");
}

INSTANTIATE_TEST_SUITE_P(Enums, EnumNamesTest, testing::ValuesIn(kEnums),
                         [](const testing::TestParamInfo<EnumCase>& c) { return std::string(c.param.name); });

// The names are the enumerators' own, so a failure reads like the code.
TEST(EnumNames, NamesAreTheEnumeratorsNames) {
    EXPECT_EQ(testing::PrintToString(Calc::TokenType::STRING), "TokenType::STRING");
    EXPECT_EQ(testing::PrintToString(Calc::TokenType::LESS_EQUAL), "TokenType::LESS_EQUAL");
    EXPECT_EQ(ToString(CommandResult::invalid_tokens), "CommandResult::invalid_tokens");
    EXPECT_EQ(ToString(CommandResult::wait_threaded_fetch), "CommandResult::wait_threaded_fetch");
    EXPECT_EQ(ToString(ParserState::WAIT_STATE_UPDATE), "ParserState::WAIT_STATE_UPDATE");
    EXPECT_EQ(ToString(ParserState::ENGINE_STATE_YIELD), "ParserState::ENGINE_STATE_YIELD");
    EXPECT_EQ(ToString(EventKind::parse_event), "EventKind::parse_event");
    EXPECT_EQ(ToString(NType::sysSkybox), "NType::sysSkybox");
    EXPECT_EQ(GetVNVarRangeString(VNVarRange::SYSTEM_NON_MODIFIABLE), L"SYSTEM_NON_MODIFIABLE");
}

}  // namespace
}  // namespace tdl
