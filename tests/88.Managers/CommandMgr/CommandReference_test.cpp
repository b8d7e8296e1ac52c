#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "support/ReferenceEntries.h"

// docs/commands.md, the authors' reference, is checked against the command table and the
// variable parser's functions, so that it cannot drift from them. An entry is a level-3
// heading with the name in backticks; the next non-blank line says what it is. For a
// command it is the line CommandSignature writes (suffix, argument count, prefix), for a
// function a line that starts with "Function", for a system variable one that starts with
// "System variable". A failure prints the entries to add, or the lines to correct, in the
// file's own format: pasted under their group's heading, they are the skeleton to fill in.

namespace tdl {
namespace {

const std::string kReferencePath = std::string(TDL_SOURCE_DIR) + "/docs/commands.md";

constexpr const char* kCommandKind = "Command";
constexpr const char* kFunctionKind = "Function";
constexpr const char* kVariableKind = "System variable";

std::string Utf8(const tstring& text) { return NHelper::wideToUtf8(text); }

// The arguments a command takes, from its token bounds (the command word is a token).
std::string ArgumentCount(const NCommand& command) {
    if (command._min == -1 || (command._min <= 1 && command._max == -1)) return "any number";
    const int least = command._min - 1;
    if (command._max == -1) return std::to_string(least) + " or more";
    const int most = command._max - 1;
    if (least == most) return least == 0 ? "none" : std::to_string(least);
    return std::to_string(least) + " to " + std::to_string(most);
}

std::string CommandSignature(const NCommand& command) {
    std::string line = std::string(kCommandKind) + " · arguments: " + ArgumentCount(command);
    for (const tstring& suffix : command._suffixes) line += " · suffix `" + Utf8(suffix) + "`";
    if (command._is_prefix) line += " · matched as a prefix";
    return line;
}

std::string Heading(const std::string& name) { return "### `" + name + "`"; }

struct Entry {
    std::string signature;  // the first line after the heading that is not blank
    int line = 0;           // the heading's
};

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The entries of the reference by name, and the names given twice.
struct Reference {
    std::map<std::string, Entry> entries;
    std::vector<std::string> duplicates;
    bool read = false;
};

Reference ReadReference() {
    Reference reference;
    std::ifstream in(kReferencePath);
    if (!in) return reference;
    reference.read = true;
    std::string text;
    std::string pending;  // a heading's name still waiting for its signature line
    int number = 0;
    int pendingLine = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (const std::optional<std::string> name = test::EntryHeadingName(text)) {
            pending = *name;
            pendingLine = number;
            continue;
        }
        if (pending.empty() || text.empty()) continue;
        if (!reference.entries.emplace(pending, Entry{text, pendingLine}).second)
            reference.duplicates.push_back(pending);
        pending.clear();
    }
    return reference;
}

std::string Kind(const std::string& signature) {
    for (const char* kind : {kCommandKind, kFunctionKind, kVariableKind}) {
        if (StartsWith(signature, kind)) return kind;
    }
    return {};
}

class CommandReferenceTest : public testing::Test {
protected:
    CommandReferenceTest() { CCommandMgr::Create().BuildCommandTable(); }
    ~CommandReferenceTest() override { CCommandMgr::Destroy(); }

    Reference reference = ReadReference();
};

TEST_F(CommandReferenceTest, EveryCommandHasOneEntryWithTheTablesSuffixAndArgumentCount) {
    ASSERT_TRUE(reference.read) << "cannot read " << kReferencePath;
    EXPECT_TRUE(reference.duplicates.empty())
        << "entries given twice: " << testing::PrintToString(reference.duplicates);

    // By name, so that the entries to add come out in a stable order.
    std::map<std::string, const NCommand*> commands;
    for (const auto& [name, command] : CCommandMgr::GetInstance()._data.commandMap)
        commands[Utf8(name)] = command.get();

    std::ostringstream missing;
    std::ostringstream wrong;
    for (const auto& [english, command] : commands) {
        const std::string signature = CommandSignature(*command);
        const auto entry = reference.entries.find(english);
        if (entry == reference.entries.end()) {
            missing << "\n" << Heading(english) << "\n" << signature << "\n\nTo be written.\n";
        } else if (entry->second.signature != signature) {
            wrong << "\n" << english << " (line " << entry->second.line << "): " << signature;
        }
    }
    EXPECT_TRUE(missing.str().empty()) << "commands without an entry; add them under their group:\n" << missing.str();
    EXPECT_TRUE(wrong.str().empty()) << "entries that differ from the command table; the lines should read:"
                                     << wrong.str();

    std::string strays;
    for (const auto& [name, entry] : reference.entries) {
        if (Kind(entry.signature) == kCommandKind && commands.count(name) == 0) {
            strays += "\n" + name + " (line " + std::to_string(entry.line) + ")";
        }
    }
    EXPECT_TRUE(strays.empty()) << "entries for commands the table does not have:" << strays;
}

TEST_F(CommandReferenceTest, EveryBuiltinFunctionHasOneEntryAndEveryFunctionEntryAFunction) {
    ASSERT_TRUE(reference.read) << "cannot read " << kReferencePath;
    CVarParserMgr::Create();
    const std::vector<tstring> names = CVarParserMgr::GetInstance().FunctionNames();
    CVarParserMgr::Destroy();

    std::set<std::string> functions;
    std::string missing;
    for (const tstring& name : names) {
        const std::string text = Utf8(name);
        functions.insert(text);
        const auto entry = reference.entries.find(text);
        if (entry == reference.entries.end() || Kind(entry->second.signature) != kFunctionKind) {
            missing += "\n" + Heading(text) + "\n" + kFunctionKind + " · `" + text + "()`\n\nTo be written.\n";
        }
    }
    EXPECT_TRUE(missing.empty()) << "functions without an entry; add them under their group:\n" << missing;

    std::string strays;
    for (const auto& [name, entry] : reference.entries) {
        if (Kind(entry.signature) == kFunctionKind && functions.count(name) == 0) strays += "\n" + name;
    }
    EXPECT_TRUE(strays.empty()) << "entries for functions the variable parser does not have:" << strays;
}

TEST_F(CommandReferenceTest, EveryEntrySaysWhatItIs) {
    ASSERT_TRUE(reference.read) << "cannot read " << kReferencePath;
    std::string unknown;
    for (const auto& [name, entry] : reference.entries) {
        if (Kind(entry.signature).empty()) unknown += "\nline " + std::to_string(entry.line) + ": " + name;
    }
    EXPECT_TRUE(unknown.empty()) << "entries whose next line starts with none of \"" << kCommandKind << "\", \""
                                 << kFunctionKind << "\", \"" << kVariableKind << "\":" << unknown;
}

}  // namespace
}  // namespace tdl
