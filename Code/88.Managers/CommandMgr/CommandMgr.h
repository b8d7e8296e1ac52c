#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "80.Obj/00/NType.h"
#include "88.Managers/CommandMgr/Commands/Command.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CommandTable;

// The texts of one option or type keyword.
struct KeywordTexts {
    tstring current;                       // the text in the current command language
    std::unordered_set<tstring> accepted;  // every text naming it in any language, the key included
};

// The script language's vocabulary: the command table and the maps through which commands,
// command options and type keywords are found by their texts. Filled by Init, then only
// read, on one thread: the maps carry no lock.
class CCommandMgr : public CoreUtility::Singleton<CCommandMgr> {
public:
    using CommandPtr = std::shared_ptr<NCommand>;
    using CommandSlot = CommandPtr CommandTable::*;

    // Texts are compared exactly, case included.
    struct Data {
        std::unordered_map<tstring, KeywordTexts> cmdOptionMap;   // option key ->
        std::unordered_map<tstring, KeywordTexts> typeStringMap;  // type keyword -> (Init only)
        std::unordered_map<tstring, CommandPtr> commandMap;       // English name ->
        // Every accepted text of the non-prefix commands; the first command entered under
        // a text keeps it.
        std::unordered_map<tstring, CommandPtr> commandTokenMap;
        std::unordered_map<tstring, CommandPtr> prefixCommandMap;  // English name ->
        std::unordered_map<NType, KeywordTexts> typeMap;

        // The command of that English name; null for none.
        const NCommand* CommandNamed(const tstring& english) const;
    };

    CCommandMgr();
    ~CCommandMgr();

    // Builds the command table and applies the project's settings (`lang`, `CommandFile`)
    // and command file. False when the settings or the command file cannot be used.
    [[nodiscard]] bool Init();

    // Init's two halves, for callers that hold the command file themselves: a new table
    // (replacing the one held), then the command file in the language `lang`, named by
    // `path` in messages. The table must exist before the file is applied. A file larger
    // than NHelperXML::kMaxFileBytes, or not valid XML, is refused with its start-up sentence.
    void BuildCommandTable();
    bool ApplyCommandFile(std::string_view xml, const tstring& lang, const tstring& path);

    // Gives the command in `slot` its handler, in the table held and in every table built
    // later. The command handlers register theirs once the manager is created.
    void SetHandler(CommandSlot slot, NCommand::Handler handler);

    // The table; a failed check and null before Init.
    CommandTable* Commands();

    // Runs a command's handler with an empty line, as the engine does for requests of its
    // own (the system-state reset, the close request); the answer does not matter to them.
    // Without a command table there is no handler to run.
    static void RunWithAnEmptyLine(CommandSlot command);
    // Runs a command's handler on a line the engine composed and answers its result;
    // not_implemented without a command table.
    static CommandResult RunHandler(CommandSlot command, const ParseInfo& info);

    Data _data;
    std::unique_ptr<CommandTable> _commands;

private:
    std::vector<std::pair<CommandSlot, NCommand::Handler>> _handlers;

    // The type keywords: the static ones from the command file's Types, and each creating
    // command's names.
    void RebuildTypeMap();
};

// Registers one command of the table: a shared NCommand in `member` and in the manager's
// maps. Needs the manager: without it, a failed check and `member` stays empty.
void createCommand(std::shared_ptr<NCommand>& member, const tstring& name, NCommand::Handler handler,
                   const std::vector<tstring>& suffixes, std::int32_t min, std::int32_t max, std::int32_t prefix);

}  // namespace tdl
