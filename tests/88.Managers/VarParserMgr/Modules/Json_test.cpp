/*
 * Checks tdCreateVarHashMapFromJson from a file on disk to the value a script gets. A test writes
 * JSON into the Data folder of a temporary project, evaluates a script call that reads it through
 * the stream loader, and compares the resulting token, the error text and the log. Short files are
 * compared through the dumped text of the token, a larger document by walking the JSON and the
 * token tree side by side. The remaining tests sit on the edges of the string length and nesting
 * limits, and one hands a value straight to the converter.
 */
#include <nlohmann/json.hpp>

#include <string>

#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/Modules/ContainerFunctions.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "89.Misc/HelperUtf8.h"
#include "BuiltinFixture.h"
#include "support/LoggedText.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

// What the error box says of a call that gave an invalid value and nothing else explained.
const wchar_t* const kGaveInvalid =
    L"function 'tdCreateVarHashMapFromJson' gave an invalid value: see its entry for the arguments it takes";

using Calc::Token;
using Calc::TokenType;
using test::Dump;
using Json = nlohmann::json;

// A project whose data folder holds the JSON files of a case, read through the stream loader.
class JsonTest : public test::BuiltinTest {
protected:
    // The loader has to be running before a test evaluates a call that opens a file, and it takes
    // its directories from the project member.
    void SetUp() override {
        BuiltinTest::SetUp();
        CStreamLoadMgr::Create(std::uint8_t{1});
        ASSERT_TRUE(CStreamLoadMgr::GetInstance().Init(project.ReadDirectory(), project.WriteDirectory()));
        // Drops what was logged during start-up, so that a test expecting an empty log sees only
        // its own lines.
        Logged();
    }
    // Undoes SetUp in reverse: the worker is stopped before the loader it belongs to is destroyed,
    // and the base fixture goes last.
    void TearDown() override {
        CStreamLoadMgr::GetInstance().StopWorker();
        CStreamLoadMgr::Destroy();
        BuiltinTest::TearDown();
    }

    // What was logged since the last call, without the loader's timing lines.
    static std::wstring LoggedWithoutTimings() { return test::TakeLoggedText({L"LogClockPassed: "}); }

    // The token must hold what the document holds, kind for kind.
    static void ExpectMatches(const Json& j, const Token& t, const std::string& where) {
        // Each level of the recursion adds its own trace, so a failure deep in the document names
        // its path. For the first room's name the path grows from "" to "/rooms", "/rooms/0" and
        // "/rooms/0/name".
        SCOPED_TRACE(where);
        if (j.is_object()) {
            const auto* map = dynamic_cast<const Calc::HashMapToken*>(&t);
            ASSERT_NE(map, nullptr);
            // The loop below only asks for the names the document has, so an extra entry in the
            // token would go unnoticed without comparing the sizes first.
            ASSERT_EQ(map->entries.size(), j.size());
            for (auto member = j.begin(); member != j.end(); ++member) {
                // The JSON library keeps names in UTF-8 while the token's entries are keyed by
                // wide strings, so the name is converted before the lookup.
                const auto found = map->entries.find(NHelper::utf8ToWide(member.key()));
                ASSERT_NE(found, map->entries.end()) << member.key();
                ExpectMatches(member.value(), *found->second, where + "/" + member.key());
            }
        } else if (j.is_array()) {
            const auto* list = dynamic_cast<const Calc::ListToken*>(&t);
            ASSERT_NE(list, nullptr);
            // Must be an ASSERT: it leaves this call when the lengths differ, before the loop
            // could index past the end of a shorter list.
            ASSERT_EQ(list->elements.size(), j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                ExpectMatches(j[i], *list->elements[i], where + "/" + std::to_string(i));
            }
        } else if (j.is_string()) {
            EXPECT_EQ(t.type, TokenType::STRING);
            EXPECT_EQ(t.GetText(), NHelper::utf8ToWide(j.get<std::string>()));
        } else if (j.is_number_float()) {
            // is_number() is true for floats too, so this branch has to come first. Otherwise 3.0
            // would be expected as an INTEGER token.
            EXPECT_EQ(t.type, TokenType::FLOAT);
            EXPECT_EQ(t.number, j.get<double>());
        } else if (j.is_number()) {
            EXPECT_EQ(t.type, TokenType::INTEGER);
            EXPECT_EQ(t.number, j.get<double>());
        } else if (j.is_boolean()) {
            // A boolean token carries its value in its type, so comparing the type compares the
            // value as well.
            EXPECT_EQ(t.type, j.get<bool>() ? TokenType::BTRUE : TokenType::BFALSE);
        } else {
            // A JSON null ends up here and has to be the script's undefined value.
            EXPECT_EQ(t.type, TokenType::UNDEFINED);
        }
    }

    // As a member it outlives TearDown, so the loader is gone before the project is.
    test::TempProject project;
};

TEST_F(JsonTest, FilesBecomeHashMaps) {
    // Dumped maps list their names in order and mark floats with an f, so 2.0 reads 2f and 3 stays
    // 3. 3000000000 is past the largest 32-bit integer, 2147483647, and is therefore expected as a
    // float, while -2147483648 just fits and stays an integer. The case that checks the path
    // writes its file in lower case folders and asks for it in upper case.
    struct Case {
        const char* name;
        const char* file;  // written as Data/json/<name>.json; none when empty
        const wchar_t* call;
        const wchar_t* answer;
        const wchar_t* errors;
        const wchar_t* logged;  // part of the log, or empty for nothing
    } const cases[] = {
        {"EveryKind", R"({"s": "text", "i": 3, "f": 2.0, "t": true, "n": null, "a": [1, {"k": "v"}], "neg": -5})",
         L"tdCreateVarHashMapFromJson(\"json/EveryKind.json\")",
         L"{a: [1, {k: \"v\"}], f: 2f, i: 3, n: undefined, neg: -5, s: \"text\", t: true}", L"", L""},
        {"KeysDifferingInCase", R"({"Key": 1, "key": 2})",
         L"tdCreateVarHashMapFromJson(\"json/KeysDifferingInCase.json\")", L"{Key: 1, key: 2}", L"", L""},
        {"IntegerBeyond32BitsKeepsItsValue", R"({"big": 3000000000, "low": -2147483648})",
         L"tdCreateVarHashMapFromJson(\"json/IntegerBeyond32BitsKeepsItsValue.json\")",
         L"{big: 3000000000f, low: -2147483648}", L"", L""},
        {"PathFoundWhateverItsCase", R"({})", L"tdCreateVarHashMapFromJson(\"JSON/PathFoundWhateverItsCase.JSON\")",
         L"{}", L"", L""},
        {"TopLevelArray", R"([1, 2, 3])", L"tdCreateVarHashMapFromJson(\"json/TopLevelArray.json\")", L"invalid",
         L"json top level must be an object. filepath: 'json/TopLevelArray.json'", L""},
        {"TopLevelText", R"("text")", L"tdCreateVarHashMapFromJson(\"json/TopLevelText.json\")", L"invalid",
         L"json top level must be an object. filepath: 'json/TopLevelText.json'", L""},
        {"SyntaxError", R"({"a": })", L"tdCreateVarHashMapFromJson(\"Json/SyntaxError.json\")", L"invalid",
         L"invalid json. filepath: 'Json/SyntaxError.json': syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal (at line 1, column 7, byte 6)", L""},
        {"CommentsAreNotJson", "{\"a\": 1 // one\n}", L"tdCreateVarHashMapFromJson(\"json/CommentsAreNotJson.json\")",
         L"invalid", L"invalid json. filepath: 'json/CommentsAreNotJson.json': syntax error while parsing object - invalid literal; last read: '1 /'; expected '}' (at line 1, column 9, byte 8)", L""},
        {"InvalidUtf8", "{\"a\": \"\xff\"}", L"tdCreateVarHashMapFromJson(\"json/InvalidUtf8.json\")", L"invalid",
         L"invalid json. filepath: 'json/InvalidUtf8.json': syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"?' (at line 1, column 8, byte 7)", L""},
        {"MissingFile", "", L"tdCreateVarHashMapFromJson(\"json/Missing.json\")", L"invalid",
         L"failed to load: 'json/Missing.json': the file is missing", L""},
        {"EmptyPath", "", L"tdCreateVarHashMapFromJson(\"\")", L"invalid", L"failed to load: ''", L""},
        {"NumberPath", "", L"tdCreateVarHashMapFromJson(5)", L"invalid", kGaveInvalid, L""},
        {"TwoArguments", "", L"tdCreateVarHashMapFromJson(\"a.json\", 1)", L"invalid", kGaveInvalid, L""},
    };
    // The case name doubles as the file name, so names must be unique and must match the path in
    // the call. An empty text writes no file at all, which differs from writing an empty one.
    for (const Case& c : cases) {
        if (*c.file) project.Write(std::string("Data/json/") + c.name + ".json", c.file);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Dump(*parser().Evaluate(c.call, false)), c.answer);
        EXPECT_EQ(Errors(), c.errors);
        // The log is read in every round, since lines left over would count against the next case.
        const std::wstring logged = LoggedWithoutTimings();
        if (*c.logged) {
            EXPECT_NE(logged.find(c.logged), std::wstring::npos) << logged;
        } else {
            EXPECT_EQ(logged, L"");
        }
    }
}

// A document written by the JSON library comes back value for value.
TEST_F(JsonTest, DocumentRoundTrips) {
    // The library makes an object of a braced list of name and value pairs and an array of other
    // lists, so {4, 5} becomes an array. The empty containers are spelled out because empty braces
    // would not say which is meant. The title mixes text outside ASCII, quotes and double braces,
    // which must all arrive as plain text.
    const Json document = {
        {"title", "\u65e5\u672c \"quoted\" {{not an expression}}"},
        {"count", 42},
        {"negative", -7},
        {"ratio", 0.25},
        {"whole", 3.0},
        {"flags", {true, false, nullptr}},
        {"rooms", Json::array({{{"name", "hall"}, {"size", {4, 5}}}, {{"name", "attic"}, {"size", Json::array()}}})},
        {"empty", Json::object()},
    };
    // dump() writes 3.0 with its decimal point, so the whole number is still a float when the file
    // is read and ExpectMatches can ask for a FLOAT token.
    project.Write("Data/json/roundtrip.json", document.dump(2));
    const auto value = parser().Evaluate(L"tdCreateVarHashMapFromJson(\"json/roundtrip.json\")", false);
    ExpectMatches(document, *value, "");
    EXPECT_EQ(LoggedWithoutTimings(), L"");
}

// A file's strings and names are held to the length a script's string may have, as a value a
// script makes is: one character more refuses the whole file with a log line. Each case reads
// a file of megabytes, so each is a test of its own.
struct LongTextCase {
    const char* name;
    const char* before;  // the file up to the long text
    char letter;         // the long text is this letter, as often as the bound allows and `past` more
    std::size_t past;
    const char* after;
    // True when the call must answer INVALID and log a line, false when it must answer a hash map
    // and log nothing.
    bool refused;
};
// googletest finds this by argument-dependent lookup and prints the case by name instead of
// dumping the bytes of the struct.
void PrintTo(const LongTextCase& c, std::ostream* out) { *out << c.name; }

// With a bound of 8388608, a `past` of 0 makes a text of exactly that length and 1 makes 8388609.
// An accepted case has to store its text under the name s, because the test looks it up there.
const LongTextCase kLongTexts[] = {
    {"StringAtTheBound", "{\"s\": \"", 'a', 0, "\"}", false},
    {"StringPastTheBound", "{\"s\": \"", 'a', 1, "\"}", true},
    {"StringPastTheBoundInAList", "{\"l\": [1, \"", 'a', 1, "\"]}", true},
    {"NamePastTheBound", "{\"", 'k', 1, "\": 1}", true},
};

// WithParamInterface adds only the parameter. The test base class already comes with JsonTest, so
// TestWithParam would bring in a second one.
class JsonLongTextTest : public JsonTest, public testing::WithParamInterface<LongTextCase> {};

TEST_P(JsonLongTextTest, StringsAndNamesAreNoLongerThanAScriptsString) {
    const std::size_t bound = Calc::ValueBounds::kMaxStringLength;
    const LongTextCase& c = GetParam();
    std::string file(c.before);
    // append(count, letter) repeats the letter, which gives {"s": "aaa..."} for the first case.
    file.append(bound + c.past, c.letter).append(c.after);
    project.Write("Data/json/long.json", file);
    const auto value = parser().Evaluate(L"tdCreateVarHashMapFromJson(\"json/long.json\")", false);
    EXPECT_EQ(value->type, c.refused ? TokenType::INVALID : TokenType::HASH_MAP);
    // The expected line spells the bound out in digits while the file is sized from
    // kMaxStringLength, so the two must agree.
    EXPECT_EQ(LoggedWithoutTimings(), c.refused ? L"json string longer than 8388608 characters\n" : L"");
    // An accepted text must also arrive at its full length, not shortened to fit.
    if (!c.refused) EXPECT_EQ(dynamic_cast<const Calc::HashMapToken&>(*value).entries.at(L"s")->GetText().size(), bound);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JsonLongTextTest, testing::ValuesIn(kLongTexts),
                         [](const testing::TestParamInfo<LongTextCase>& info) { return std::string(info.param.name); });

// Nesting deeper than the converter follows is refused with a log line, however deep the
// file goes; a kind scripts have no value for fails the converter's check.
TEST_F(JsonTest, ConversionFailuresAreReported) {
    // The object around the brackets counts as a level: 512 brackets make 513 levels, the first
    // depth to be refused.
    for (const int depth : {512, 100000}) {
        SCOPED_TRACE(depth);
        project.Write("Data/json/deep.json", "{\"a\": " + std::string(depth, '[') + std::string(depth, ']') + "}");
        EXPECT_EQ(Dump(*parser().Evaluate(L"tdCreateVarHashMapFromJson(\"json/deep.json\")", false)), L"invalid");
        EXPECT_EQ(Errors(), kGaveInvalid);
        EXPECT_EQ(LoggedWithoutTimings(), L"json nesting deeper than 512 levels\n");
        // The next write reuses the path deep.json, so unused streams are released before the file
        // changes.
        CStreamLoadMgr::GetInstance().ReleaseUnusedStreams(true);
    }
    // 511 brackets and the object make exactly 512 levels, the deepest nesting that is accepted.
    project.Write("Data/json/deep.json", "{\"a\": " + std::string(511, '[') + std::string(511, ']') + "}");
    EXPECT_EQ(parser().Evaluate(L"tdCreateVarHashMapFromJson(\"json/deep.json\")", false)->type, TokenType::HASH_MAP);

    // JSON text has no way to write a binary value, so this one is built in memory and given to
    // the converter directly. The converter reports failure twice, through ok and through an
    // INVALID token.
    const auto [value, ok] = Calc::Builtin::json_to_hashmap_dfs(Json{{"data", Json::binary({1, 2})}});
    EXPECT_FALSE(ok);
    EXPECT_EQ(value->type, TokenType::INVALID);
    const std::wstring logged = LoggedWithoutTimings();
    EXPECT_NE(logged.find(L"FAILED CHECK: false \n"), std::wstring::npos) << logged;
    EXPECT_NE(logged.find(L"FUNCTION:json_to_hashmap_dfs\nINFO: unhandled json node type: 'binary'\n"),
              std::wstring::npos)
        << logged;
}

}  // namespace
}  // namespace tdl
