#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/CommandMgr/Commands/Command.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/ImageFiles.h"

namespace tdl::test {

// Scripts of the picture commands on a project with a few images (the game is 64 x 48):
// `prev` records the result of the line before it.
class ImageCommandTest : public ParserTestBase {
protected:
    using Rgba = std::array<std::uint8_t, 4>;
    static constexpr Rgba kRed{255, 0, 0, 255};
    static constexpr Rgba kBlue{0, 0, 255, 255};

    void SetUp() override {
        Image("a.png", 4, 2, kRed);
        Image("b.png", 4, 2, kBlue);
        Image("big.png", 8, 8, kRed);
        Image("full.png", 64, 48, kBlue);
    }

    // Data/Images/<name>: one colour.
    void Image(const std::string& name, int width, int height, Rgba colour) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), colour.begin(), colour.end());
        project.Write("Data/Images/" + name, Png8(width, height, 4, pixels));
    }

    // A new engine runs the script until it stops.
    ScriptRunner& Run(const std::string& script, ScriptRunner::Options options = {}) {
        runner.reset();
        results.clear();
        ScriptRunner& run = StartMain(script, std::move(options));
        run.AddCommand(L"prev", [this](const ParseInfo& info) {
            results.push_back(static_cast<int>(info.prev_result));
            return CommandResult::success;
        });
        run.Log();
        run.RunUntilIdle();
        return run;
    }

    // A running engine with an empty script whose frames last `frameMs`.
    ScriptRunner& Frames(double frameMs) {
        ScriptRunner::Options options;
        options.frameMs = frameMs;
        return Run("", options);
    }

    // Runs the script with `prev` after it and checks the last line's result and that the log
    // holds the messages.
    void ExpectRun(const std::string& script, int result, const std::vector<std::wstring>& messages) {
        ScriptRunner& run = Run(script + "\nprev\n");
        EXPECT_THAT(results, testing::ElementsAre(result));
        EXPECT_THAT(run.Log(), testing::IsSupersetOf(messages));
    }

    // A script, the result its last line answers and messages the log must hold.
    struct RunCase {
        const char* name;
        std::string script;
        int result;
        std::vector<std::wstring> messages;
    };
    void ExpectRuns(const std::vector<RunCase>& cases) {
        for (const RunCase& c : cases) {
            SCOPED_TRACE(c.name);
            ExpectRun(c.script, c.result, c.messages);
        }
    }

    // Runs one line as a line from another source (no background fetch) on the engine.
    static CommandResult Execute(std::shared_ptr<NCommand> CommandTable::*command, const wchar_t* line) {
        ParseInfo info(line);
        info.parse_type = ParseType::other_source;
        return (CCommandMgr::GetInstance().Commands()->*command)->try_ExecuteCommand(info).second;
    }

    // The object of that name as its class; null when there is none or it is another class.
    template <class T>
    static T* Find(const wchar_t* name) {
        return dynamic_cast<T*>(getObjWithName(name).get());
    }
    template <class Component>
    static Component& Part(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<Component>();
    }

    std::vector<int> results;
};

}  // namespace tdl::test
