// The evaluator's caches and compiled forms change nothing but speed: a corpus runs once
// with them and once without, from the same start, and every result and log line must
// agree. The corpus is the expression fuzz target's seeds, the texts of the evaluator's
// test tables, and generated expressions with errors, undefined names and variables that
// change between evaluations (so that a text seen before meets new values) or within one, by
// a built-in call between two reads. Some inputs are evaluated from one buffer they are all
// copied into, so that texts meet at one address.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "ExprFixture.h"
#include "support/BytesInUse.h"

namespace tdl {
namespace {

using Calc::Token;
using test::Show;

namespace fs = std::filesystem;

// One evaluation: which of the manager's entry points, and the text.
struct Input {
    int form;
    std::wstring text;
};

constexpr int kForms = 7;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Built-in functions whose answers change from call to call, whatever the caches do.
bool CallsUnrepeatable(const std::wstring& text) {
    for (const wchar_t* name : {L"tdRandom", L"tdShuffle", L"tdTimeNow"}) {
        if (text.find(name) != std::wstring::npos) return true;
    }
    return false;
}

// The seeds of the fuzz target: the first byte picks the entry point, the rest is text.
void AddFuzzSeeds(std::vector<Input>& inputs) {
    for (const auto& entry : fs::directory_iterator(fs::path(TDL_SOURCE_DIR) / "fuzz/corpus/expr")) {
        const std::string bytes = ReadFile(entry.path());
        if (bytes.empty()) continue;
        std::wstring text;
        for (std::size_t i = 1; i < bytes.size(); ++i)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
        if (!CallsUnrepeatable(text)) inputs.push_back({static_cast<unsigned char>(bytes[0]) % kForms, text});
    }
}

// Every wide literal of the evaluator's test sources, escapes read back.
void AddTestTableTexts(std::vector<Input>& inputs) {
    const std::regex literal(R"re(L"((?:[^"\\]|\\.)*)")re");
    const fs::path folder = fs::path(TDL_SOURCE_DIR) / "tests/88.Managers/VarParserMgr";
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".cpp" || entry.path().filename() == "VarParserCaching_test.cpp") continue;
        const std::string source = ReadFile(entry.path());
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
            const std::string raw = (*it)[1].str();
            std::wstring text;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                char c = raw[i];
                if (c == '\\' && i + 1 < raw.size()) {
                    c = raw[++i];
                    if (c == 'n') c = '\n';
                    if (c == 't') c = '\t';
                }
                text += static_cast<wchar_t>(static_cast<unsigned char>(c));
            }
            if (CallsUnrepeatable(text)) continue;
            for (int form = 0; form < kForms; ++form) inputs.push_back({form, text});
        }
    }
}

// Expressions from the operands and operators scripts use, some broken on purpose; each
// is also queued again later, when the variables hold other values.
void AddGenerated(std::vector<Input>& inputs) {
    static const wchar_t* const operands[] = {
        L"x",
        L"y",
        L"s",
        L"t",
        L"l",
        L"m",
        L"nope",
        L"7",
        L"2.5",
        L"0",
        L"-3",
        L"\"ab\"",
        L"\"{{x}}\"",
        L"true",
        L"false",
        L"undefined",
        L"l[0]",
        L"l[x]",
        L"l[9]",
        L"m[\"k\"]",
        L"m[s]",
        L"(x + 1)",
        L"tdMax(x, y)",
        L"tdSize(l)",
        L"tdArgs(x, s, 1)",
        L"tdBad()",
        L"tdNone(1)",
        L"tdListPushBack(l, x)",
        L"e[0]",
        L"s[0]",
        // Nesting that compiles: groups, calls and indexes are worked out before the
        // operands around them are read, and a false "&&" skips its right operand.
        L"(t && (x > 1))",
        L"tdArgs(t && x)",
        L"tdArgs(x, t && (x > 1) || t, l[0])",
        L"tdArgs(-x, (nope), l[0], s, (y) + 1)",
        L"(false && tdArgs(nope))",
        L"(nope + (gone * 2))",
        L"!(t)",
        L"l[(x)]",
        L"m[s]",
        L"tdArgs()",
        // and that does not: the evaluator's reading of these stays.
        L"l[t && x]",
        L"l[-1]",
        L"(x, y)",
    };
    static const wchar_t* const operators[] = {L" + ",  L" - ",  L" * ",  L" / ",  L" % ",  L" < ",  L" > ", L" <= ",
                                               L" >= ", L" == ", L" != ", L" && ", L" || ", L" ** ", L" | ", L" & ",
                                               L" << ", L" >> ", L" = ",  L" ! ",  L",",    L" "};
    static const wchar_t* const prefixes[] = {L"", L"", L"", L"-", L"+", L"!", L"(", L"--"};
    static const wchar_t* const endings[] = {L"", L"", L"", L"", L")", L"(", L"]", L"[", L" +", L"\""};
    std::mt19937 random(36);
    const auto pick = [&random](const auto& table) { return table[random() % std::size(table)]; };
    std::vector<Input> generated;
    for (int k = 0; k < 3000; ++k) {
        std::wstring text = pick(prefixes);
        text += pick(operands);
        const int more = static_cast<int>(random() % 4);
        for (int j = 0; j < more; ++j) {
            text += pick(operators);
            text += pick(prefixes);
            text += pick(operands);
        }
        text += pick(endings);
        if (random() % 5 == 0) text = L"(" + text + L")";
        generated.push_back({static_cast<int>(random() % 8 == 0 ? random() % kForms : 0), text});
    }
    inputs.insert(inputs.end(), generated.begin(), generated.end());
    inputs.insert(inputs.end(), generated.rbegin(), generated.rend());
}

// Shapes the compiled form lays out in steps of their own: groups nested in calls and
// indexes, indexes of groups and of calls, "&&" in groups and after calls, prefixes before
// groups, and a failure at each kind of step (a prefix, an operator, a "&&" left side that
// is no boolean, a container that is none, an index out of range or of the wrong kind, a
// call). Each runs four times with other values, the last time from the buffer texts share.
void AddCompiledShapes(std::vector<Input>& inputs) {
    static const wchar_t* const texts[] = {
        // Nesting.
        L"tdArgs((x + (y)), ((s)), tdArgs((t), -(x)))",
        L"tdMax(tdMax((x), 1), -(y) * 2) + ((x))",
        L"tdArgs(l[(x)], (l)[0], m[(s)], \"q\", 3, t)",
        L"(l)[x] + (m)[s] + tdCopyDeep(l)[1] + l[l[0]]",
        L"((l))[(tdSize(l) - 2)] * (x)",
        L"(w)[0]",
        L"-(w) + (w)",
        L"tdArgs(w, (w), -w)",
        L"l[w]",
        // "&&" in groups and after calls; prefixes before groups.
        L"(t && (x < 9) && !(y > 1)) && t",
        L"tdMax(x, y) > 1 && t && (tdArgs(x) == \"x\" || t)",
        L"tdArgs(x) && t",
        L"t && tdArgs((t && (x > 1)))",
        L"!(t && t) || -(x) < +(y * 2)",
        L"(t) && ((t)) && (((t && x > 0)))",
        // A false "&&" skips its right operand; the rest of its group reads on.
        L"(t && nope) || (x > 1)",
        L"x > 1 && nope || t && (x > 0)",
        L"x > 1 && tdBad(nope)[0] || -(x) < 0 && !nope",
        L"tdArgs(x > 1 && (nope) || t, tdArgs(x) == \"x\" && t, t && l[9] || t) && t",
        L"tdMax(x, y) > 1 && tdArgs((y && t)) || nope",
        L"((t && (x > 1) && nope) || !t) && (t || (t && l[9]))",
        L"tdArgs((t && tdBad()), (t && (x > 0)), -(t && nope))",
        L"(t && (t && nope) && t) == (t && (m[s] == x))",
        // A failure at each kind of step.
        L"-s + x",
        L"x + -s",
        L"x + (s - 1) + nope",
        L"(x && t) + nope",
        L"t && (x) && nope",
        L"x[0] + nope",
        L"(s)[0]",
        L"tdArgs(x)[0]",
        L"l[9] + nope",
        L"l[s]",
        L"m[l] + nope",
        L"e[(x)]",
        L"tdBad(x) + nope",
        L"tdNone((x), y)",
        L"tdArgs(tdBad(), nope)",
        L"nope[0]",
        L"(nope)[(gone)]",
    };
    for (int round = 0; round < 4; ++round) {
        for (const wchar_t* text : texts) inputs.push_back({round == 3 ? 6 : 0, text});
    }
}

// Texts whose call changes the tables between two reads of one evaluation (see tdChange),
// and texts evaluated again after a change, with names defined, removed or shadowed since.
void AddChanging(std::vector<Input>& inputs) {
    // Groups and calls are worked out before the operands of their chain, and a chain after
    // a "&&" after the chains before it: so `(x) + tdChange(3) + x` reads x, calls, reads x.
    static const wchar_t* const texts[] = {
        L"(x) + tdChange(3) + x",
        L"(w) + 1",
        L"l[(w)] + (w)",
        L"tdArgs((w), w)",
        L"x == x && tdChange(3) == 0 && x",
        L"(x) + tdChange(4) + x",
        L"(x) + tdChange(5) + x",
        L"(fresh) + tdChange(1) + fresh + x",
        L"(y) + tdChange(2) + y",
        L"(x) + tdArgs(x) + tdChange(3) + tdArgs(x) + x",
        L"x + tdChange(0) + fresh",
        L"fresh * 2",
        L"(x == x) && tdChange(1) == 0 && x",
        L"fresh * 2",
        L"y + tdChange(2) + y",
        L"y + 1",
        L"tdArgs(x, y) + tdChange(6) + y",
        L"y + 1",
        L"x + tdChange(3) + x + tdArgs(x) + x",
        L"x + tdChange(4) + x",
        L"tdArgs(x, tdChange(3), x, s)",
        L"tdArgs(tdChange(4), x, y) + s",
        L"x + tdChange(5) + x",
        L"l[tdChange(3)] + x + tdChange(4) + x",
        L"tdChange(0) + fresh + tdChange(5) + fresh",
        L"(t && (tdChange(2) == 0)) && y",
        L"tdArgs(y, tdChange(6), y)",
        L"x + tdChange(7) + x",
        L"vn_backlog_pos + tdChange(7) + vn_backlog_pos + x",
        // A value read before a call that replaces its whole table (a worked-out name, an
        // index's container) must stay the value it was.
        L"tdArgs((s), tdChange(5), (s))",
        L"l[tdChange(5)] + l[0]",
        L"tdArgs(m[(tdChange(5) + 1)], s)",
        // A compiled name keeps where it found its variable from one evaluation to the
        // next: each change below comes between two evaluations of one text.
        L"x + y + fresh + other",
        L"tdChange(0)",
        L"x + y + fresh + other",
        L"tdChange(8)",
        L"x + y + fresh + other",
        L"tdChange(3)",
        L"x + y + fresh + other",
        L"tdChange(9)",
        L"x + y + fresh + other",
        L"tdChange(4)",
        L"x + y + fresh + other",
        L"tdChange(3)",
        L"x + y + fresh + other",
        // A name handed to a function keeps where it was found too, taken for writing.
        L"tdArgs(x, fresh)",
        L"tdChange(1)",
        L"tdArgs(x, fresh)",
        L"tdChange(0)",
        L"tdArgs(x, fresh)",
        L"tdChange(8)",
        L"tdArgs(x, fresh)",
        // The later line's table goes (trimmed by another text's read) and a new one takes
        // its place, which may be at its address.
        L"tdChange(4)",
        L"y + 1",
        L"tdChange(3)",
        L"x + y + fresh + other",
        L"tdChange(2)",
        L"x + y + fresh + other",
        L"tdChange(6)",
        L"x + y + fresh + other",
        L"tdChange(5)",
        L"x + y + fresh + other",
        // A state pushed over the current one and popped again, and system variables
        // replaced while the ones before stay alive (as a load keeps them to go back to):
        // the tables a name was found in still exist, but are no longer the current ones.
        L"(x) + tdChange(10) + x",
        L"x + y + fresh",
        L"tdArgs(x, fresh)",
        L"tdChange(0) + fresh",
        L"tdChange(11)",
        L"x + y + fresh",
        L"tdArgs(x, fresh)",
        L"(x) + tdChange(12) + x",
        L"x + y + fresh + other",
        L"tdArgs(x, tdChange(10), x) + tdChange(11) + x",
        L"x + y + fresh + other",
        // Wrong argument counts and types.
        L"tdMax(x)",
        L"tdMax(s, x) + nope",
        L"tdSize(x, l)",
        L"tdSize()",
        L"tdSize(x)",
    };
    for (int round = 0; round < 3; ++round) {
        for (const wchar_t* text : texts) inputs.push_back({0, text});
    }
}

class VarParserCachingTest : public test::ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        RegisterProbeFunctions();
        saved[L"other"].value = Token::MakeString(L"loaded");
        // tdChange(k) changes what the names read: 0 defines `fresh`, 1 removes it and `x`,
        // 2 shadows `y` with a script local and 6 takes the local away, 3 moves to a later
        // line and writes `x` there (a new entry of the line history), 4 moves a line back
        // (the next read trims the later entry), 5 puts a new story state in place of the
        // current one, 7 sets the backlog's position, 8 removes `fresh` and defines `other`
        // (whose entry may take the place `fresh` had), 9 loads the current line's
        // variables from a saved table holding `other` alone, 10 pushes a copy of the story
        // state and writes `x` in it, 11 pops back to the first state and 12 replaces the
        // system variables with a copy that writes `x`, the ones before kept alive. It
        // answers 0.
        mgr().RegisterFunction(L"tdChange", [this](const CVarParserMgr::Args& args, Calc::VarParser&) {
            const int change = args.empty() ? -1 : static_cast<int>(args.front()->number);
            auto& table = CoreHelper::SysVars().userVars;
            switch (change) {
                case 0: SetUser(L"fresh", std::make_shared<Token>(line + 0.25)); break;
                case 1:
                    table.getCurVal(false).erase(L"fresh");
                    table.getCurVal(false).erase(L"x");
                    break;
                case 2: locals[L"y"].value = Token::MakeString(L"local y"); break;
                case 3:
                    CoreHelper::SetMainParserLineStandIn(++line);
                    table.pushCurVal()[L"x"].value = std::make_shared<Token>(100.0 + line);
                    break;
                case 4: CoreHelper::SetMainParserLineStandIn(line = std::max(0, line - 1)); break;
                case 5: CoreMgr::GetInstance().vnstates.back() = std::make_shared<VNState>(); break;
                case 6: locals.erase(L"y"); break;
                case 8:
                    table.getCurVal(false).erase(L"fresh");
                    SetUser(L"other", std::make_shared<Token>(line + 0.75));
                    break;
                case 9: table.setCurVal(saved); break;
                case 10: {
                    auto& states = CoreMgr::GetInstance().vnstates;
                    states.push_back(std::make_shared<VNState>(*states.back()));
                    SetUser(L"x", std::make_shared<Token>(200.0 + line));
                    break;
                }
                case 11: {
                    auto& states = CoreMgr::GetInstance().vnstates;
                    states.erase(states.begin() + 1, states.end());
                    break;
                }
                case 12: {
                    VNState& state = *CoreMgr::GetInstance().vnstates.back();
                    replacedSysVars.push_back(state.pSysVars);
                    state.pSysVars = std::make_shared<SysVars>(*state.pSysVars);
                    SetUser(L"x", std::make_shared<Token>(300.0 + line));
                    break;
                }
                default: backlog = line; break;
            }
            return std::make_shared<Token>(0.0);
        });
    }
    void TearDown() override {
        CoreHelper::SetMainParserLineStandIn(std::nullopt);
        ExprTest::TearDown();
    }

    // The variables of step `step`: every few steps they take other values and kinds.
    void SetVariables(std::size_t step) {
        const auto phase = static_cast<double>(step / 7);
        SetUser(L"x", std::make_shared<Token>(step % 3 == 0 ? phase : phase + 0.5));
        SetUser(L"y", step % 11 == 0 ? Token::MakeString(L"y") : std::make_shared<Token>(3.0 - phase));
        SetUser(L"s", Token::MakeString(step % 2 == 0 ? L"k" : L"x"));
        SetUser(L"t", step % 4 == 0 ? Token::MakeFalse() : Token::MakeTrue());
        // A value that is itself a name (a saved value may be): read again where it is used.
        SetUser(L"w", std::make_shared<Token>(Calc::TokenType::IDENTIFIER, step % 2 == 0 ? L"12" : L"x"));
        if (step % 13 == 0) {
            auto list = std::make_shared<Calc::ListToken>();
            for (int k = 0; k < 3; ++k) list->elements.push_back(std::make_shared<Token>(phase + k));
            SetUser(L"l", list);
            auto map = std::make_shared<Calc::HashMapToken>();
            map->entries.emplace(L"k", std::make_shared<Token>(phase));
            SetUser(L"m", map);
            SetUser(L"e", std::make_shared<Calc::ListToken>());
        }
        if (step % 17 == 0) locals[L"x"].value = Token::MakeString(L"local");
        if (step % 17 == 8) locals.erase(L"x");
    }

    // The text at the start of one buffer that every such input is copied into, followed by
    // the text before it: texts meet at one address, and the view ends before the buffer.
    std::wstring_view InSharedPlace(const std::wstring& text) {
        constexpr std::size_t kPlace = 4096;
        const std::wstring before = shared;
        shared.reserve(kPlace);
        shared.assign(text);
        shared.append(before, 0, kPlace - std::min(kPlace, shared.size()));
        return std::wstring_view(shared.data(), text.size());
    }

    // An evaluation's value as Show gives it, through either kind of result.
    std::wstring Evaluated(std::wstring_view text, bool valueResults) {
        if (!valueResults) return Show(*parser().Evaluate(text, true));
        const Calc::VarParser::Value value = parser().EvaluateValue(text, true);
        return value.token ? Show(*value.token) : Show(Token(value.type, value.number));
    }

    // What each input gives, as one line of result and log; with `valueResults`, plain
    // evaluations hand out their values as a caller that reads a number takes them.
    std::vector<std::wstring> Run(const std::vector<Input>& inputs, bool caching, bool valueResults = false) {
        parser().SetCaching(caching);
        auto& states = CoreMgr::GetInstance().vnstates;
        states.erase(states.begin() + 1, states.end());
        states.back() = std::make_shared<VNState>();
        replacedSysVars.clear();
        CoreHelper::SetMainParserLineStandIn(line = 0);
        backlog.reset();
        locals.clear();
        shared.clear();
        Logged();
        std::vector<std::wstring> outcomes;
        for (std::size_t step = 0; step < inputs.size(); ++step) {
            SetVariables(step);
            const std::wstring& text = inputs[step].text;
            std::wstring result;
            switch (inputs[step].form) {
                case 0: result = Evaluated(text, valueResults); break;
                case 1: result = mgr().EvalBracesInText(text, true); break;
                case 2: result = mgr().EvalParenthesesInText(text, true); break;
                case 3: result = mgr().EvalToString(text); break;
                case 4: result = std::to_wstring(mgr().EvalToNumber(text).first); break;
                case 5: result = mgr().EvalTextWithParentheses(text); break;
                default: result = Evaluated(InSharedPlace(text), valueResults); break;
            }
            outcomes.push_back(result + L" | " + Logged());
        }
        return outcomes;
    }

    void ExpectCachedAndUncachedAgree(const std::vector<Input>& inputs) {
        const std::vector<std::wstring> uncached = Run(inputs, false);
        ExpectAgree(inputs, Run(inputs, true), uncached);
    }
    // The first difference of a run of the inputs from the run it is held against, as a
    // failure.
    static void ExpectAgree(const std::vector<Input>& inputs, const std::vector<std::wstring>& run,
                            const std::vector<std::wstring>& against) {
        ASSERT_EQ(run.size(), against.size());
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (run[i] == against[i]) continue;
            ADD_FAILURE() << "input " << i << " (form " << inputs[i].form
                          << "): " << testing::PrintToString(inputs[i].text)
                          << "\ngives:      " << testing::PrintToString(run[i])
                          << "\nagainst:    " << testing::PrintToString(against[i]);
            break;
        }
    }

    std::wstring shared;
    int line = 0;
    // What tdChange(9) loads; it outlives every load, as a loaded save does.
    VNVarTable saved;
    // The system variables tdChange(12) replaced, kept alive.
    std::vector<std::shared_ptr<SysVars>> replacedSysVars;
};

TEST_F(VarParserCachingTest, CachedAndUncachedEvaluationsAgree) {
    std::vector<Input> inputs;
    AddFuzzSeeds(inputs);
    AddTestTableTexts(inputs);
    AddGenerated(inputs);
    AddCompiledShapes(inputs);
    AddChanging(inputs);
    // The corpus twice, so that the cached run meets every text again with other values.
    const std::vector<Input> once = inputs;
    inputs.insert(inputs.end(), once.begin(), once.end());

    ExpectCachedAndUncachedAgree(inputs);
}

// Without script locals, or a location to stamp into what is taken for writing, a compiled
// evaluation's first read looks the table up for the reads after it and a name handed to a
// function answers from its slot while the line's entry is kept: the corpus, with its
// changes between evaluations and between the reads of one, must agree all the same.
TEST_F(VarParserCachingTest, CachedAndUncachedEvaluationsAgreeWithoutScriptLocals) {
    mgr().SetScriptLocalsSource(nullptr);
    mgr().SetCurrentLocationSource(nullptr);
    std::vector<Input> inputs;
    AddTestTableTexts(inputs);
    AddGenerated(inputs);
    AddChanging(inputs);
    // Written, then read, on a line that later moves back: the next first read trims.
    static const wchar_t* const texts[] = {
        L"tdArgs(x, y) + tdChange(3) + tdArgs(x, y)",
        L"x + y",
        L"tdChange(4)",
        L"x + y",
        L"tdArgs(x, y)",
        L"tdChange(3)",
        L"tdArgs(x, y)",
        L"tdChange(5)",
        L"tdArgs(x, y) + x",
        L"tdChange(1)",
        L"tdArgs(x, y) + x",
        L"l[x] + tdChange(4) + l[x]",
    };
    for (int round = 0; round < 3; ++round) {
        for (const wchar_t* text : texts) inputs.push_back({0, text});
    }
    ExpectCachedAndUncachedAgree(inputs);
}

// A value handed out for a caller that reads a number is the value Evaluate gives, with the
// same log, whether the evaluation computed it, read it from a variable or an element, or
// failed: the corpus with its changes runs through both kinds of result, caches on and off.
TEST_F(VarParserCachingTest, ValueResultsAgreeWithTokenResults) {
    std::vector<Input> inputs;
    AddTestTableTexts(inputs);
    AddGenerated(inputs);
    AddCompiledShapes(inputs);
    AddChanging(inputs);
    const std::vector<std::wstring> tokens = Run(inputs, true);
    ExpectAgree(inputs, Run(inputs, true, true), tokens);
    ExpectAgree(inputs, Run(inputs, false, true), tokens);
}

// A value a compiled evaluation refers to where its variable holds it must stay the value
// of the moment it was read, when an assignment later in the same text writes the variable.
TEST_F(VarParserCachingTest, ANameReadBeforeAnAssignmentToItKeepsItsValue) {
    static const wchar_t* const texts[] = {
        L"x + (x = 7)",           L"(x = 7) + x",
        L"x * (x = x + 1) + x",   L"x + ((x = 2) + x)",
        L"tdArgs(x, (x = 9), x)", L"x = x + 1",
        L"s + (s = \"q\") + s",   L"x = (x = 3) + x",
        L"l[(i = 1)] + l[i]",     L"y + (y = y + 1) * y",
        L"x == (x = 5) && x",     L"fresh2 + (fresh2 = 1)",
        L"(fresh3 = 2) + fresh3", L"x = tdChange(3) + x",
        L"x + (x = tdChange(4))", L"tdArgs((x = 1), x) + x",
        L"-x + (x = -x)",         L"!t && (t = true) && t",
        L"(x) + (x = 3)",         L"(s) + (s = \"q\")",
        L"tdArgs((x), (x = 4))",  L"l[(i)] + (i = 0)",
    };
    std::vector<Input> inputs;
    for (int round = 0; round < 3; ++round) {
        for (const wchar_t* text : texts) inputs.push_back({0, text});
    }
    ExpectCachedAndUncachedAgree(inputs);
}

// Long texts, up to a whole script line each, keep what the cache holds bounded: each of
// their characters may be a token of its own, and a cache bounded only in texts held the
// tokens of thousands of them.
TEST_F(VarParserCachingTest, LongTextsKeepTheCacheSmall) {
    if (!test::BytesInUse()) GTEST_SKIP() << "the bytes in use are counted by the address sanitizer's allocator";
    parser().SetCaching(true);
    std::wstring sum = L"0";
    for (int i = 0; i < 8000; ++i) sum += L"+1";
    const std::size_t before = *test::BytesInUse();
    std::size_t most = 0;
    for (int text = 0; text < 64; ++text) {
        EXPECT_EQ(Show(*parser().Evaluate(sum + L"+" + std::to_wstring(text), true)),
                  L"INTEGER " + std::to_wstring(8000 + text));
        most = std::max(most, *test::BytesInUse() - before);
    }
    EXPECT_LT(most, std::size_t{24} << 20) << "bytes held after evaluating 64 texts of 16,000 characters";
}

}  // namespace
}  // namespace tdl
