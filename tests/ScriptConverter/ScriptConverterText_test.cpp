#include <gtest/gtest.h>

#include <string>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/ScriptConverter.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

constexpr const char* kCommandFile = R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords><Types><Type name="all"/><Type name="backlog"/><Type name="camera"/></Types></Keywords>
  <Commands>
    <Command cmd="bg"><Name lang="jap" name="haikei"/><Name lang="eng" name="background"/></Command>
    <Command cmd="move"><Name lang="jap" name="idou"/><Name lang="kana" name="idousuru"/></Command>
    <Command cmd="wait"><Name lang="jap" name="matsu"/></Command>
  </Commands>
</ScriptStrings>)";

// The converter's functions over the names of the command manager in place.
class ScriptConverterFunctionsTest : public testing::Test {
protected:
    ScriptConverterFunctionsTest() {
        CCommandMgr::Create().BuildCommandTable();
        EXPECT_TRUE(CCommandMgr::GetInstance().ApplyCommandFile(kCommandFile, L"jap", L"Config/commands.xml"));
    }
    ~ScriptConverterFunctionsTest() override { CCommandMgr::Destroy(); }

    test::LogCapture _capture;
};

TEST_F(ScriptConverterFunctionsTest, OnlyTheCurrentNameAndItsSuffixedFormsBecomeEnglish) {
    const struct {
        const wchar_t* token;
        const wchar_t* english;
    } cases[] = {
        {L"haikei", L"bg"},          {L"haikei0", L"bg0"},         {L"idou2", L"move2"},
        {L"haikei2", L"haikei2"},    {L"idou0", L"idou0"},         {L"background", L"background"},
        {L"idousuru", L"idousuru"},  {L"bg0", L"bg0"},             {L"~matsu", L"~matsu"},
        {L"matsu ", L"matsu "},      {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ToEnglishCommandToken(c.token), c.english) << c.token;
}

TEST_F(ScriptConverterFunctionsTest, ATextIsConvertedLineByLine) {
    EXPECT_EQ(ConvertScriptText(L"  haikei0   a  b\n\"text  line\nmatsu 1\n ~.matsu 2\t\nidou2 haikei matsu"),
              L"bg0 a b\n\"text  line\nmatsu 1\n~.wait 2\nmove2 haikei wait");
}

TEST_F(ScriptConverterFunctionsTest, AFileThatCannotBeOpenedGivesNothing) {
    EXPECT_EQ(ConvertScriptFile(L"/nonexistent/folder/script.txt"), std::nullopt);
}

}  // namespace
}  // namespace tdl
