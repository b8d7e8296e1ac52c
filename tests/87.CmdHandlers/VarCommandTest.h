#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "87.CmdHandlers/CmdHandlerVar.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VarParserMgr/Modules/BuiltinFixture.h"

namespace tdl::test {

// The main parser on an empty script, ready to run single command lines on its behalf;
// the variables of both tables can be set up and read back as values.
class VarCommandTest : public ParserTestBase {
protected:
    void SetUp() override { Begin(); }

    void Begin(ScriptRunner::Options options = {}) {
        StartMain("\n", std::move(options));
        Messages();
    }

    // One line executed for the main parser as a command line.
    CommandResult Run(const std::wstring& line, CommandResult prev = CommandResult::success) {
        ParseHandler handler(line, ParseType::other_source);
        return handler.ParseLine_Actual(0, true, prev);
    }

    static Parser::Vars& Locals() { return Mgr().MainParser()->Variables.pushCurVal(); }
    static SysVars::UserVars& Users() { return Sys().userVars.pushCurVal(); }

    static void SetLocal(const std::wstring& name, TokenPtr value) {
        VNVar var;
        var.value = std::move(value);
        Locals()[name] = var;
    }
    static void SetUser(const std::wstring& name, TokenPtr value, VNVarRange range) {
        VNVar var;
        var.value = std::move(value);
        var.range = range;
        Users()[name] = var;
    }

    // Sets the script-local variable to lists nested `depth` levels ([] is one, [[]] two),
    // or hash maps each holding the next under "a". Growing a value line by line copies all
    // of it at every level, which takes close to a minute under the sanitizers; the tests
    // start a few levels below the bound and reach it by their own lines.
    enum class Kind { lists, maps };
    static void SetNested(const std::wstring& name, std::size_t depth, Kind kind = Kind::lists) {
        TokenPtr value = kind == Kind::lists ? List({}) : Map({});
        for (std::size_t level = 1; level < depth; ++level) {
            value = kind == Kind::lists ? List({value}) : Map({{L"a", value}});
        }
        SetLocal(name, value);
    }

    // The variable as the script sees it now (script-local first), or nothing.
    static const VNVar* Find(const std::wstring& name) {
        const Parser::Vars& locals = Mgr().MainParser()->Variables.getCurVal(true);
        if (const auto found = locals.find(name); found != locals.end()) return &found->second;
        const SysVars::UserVars& users = Sys().userVars.getCurVal(true);
        if (const auto found = users.find(name); found != users.end()) return &found->second;
        return nullptr;
    }
    // Dump of the value ("3", "2.5f", "\"ab\"", "[1, 5]", ...), or "missing".
    static std::wstring Value(const std::wstring& name) {
        const VNVar* var = Find(name);
        return var && var->value ? Dump(*var->value) : L"missing";
    }
    // How many lists and hash maps hold one another in the variable's value; 0 for none.
    static std::size_t NestingOf(const std::wstring& name) {
        const VNVar* var = Find(name);
        return var && var->value ? Nesting(*var->value) : 0;
    }
    static std::size_t Nesting(const Calc::Token& value) {
        std::size_t deepest = 0;
        if (const auto* list = dynamic_cast<const Calc::ListToken*>(&value)) {
            for (const auto& element : list->elements) deepest = std::max(deepest, Nesting(*element));
        } else if (const auto* map = dynamic_cast<const Calc::HashMapToken*>(&value)) {
            for (const auto& entry : map->entries) deepest = std::max(deepest, Nesting(*entry.second));
        } else {
            return 0;
        }
        return deepest + 1;
    }
    static std::wstring TypeOf(const std::wstring& name) {
        const VNVar* var = Find(name);
        return var && var->value ? var->value->GetTypeName() : L"missing";
    }
};

}  // namespace tdl::test
