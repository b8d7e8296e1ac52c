/*
 * Checks the script functions that look into save slots without loading them, by evaluating calls
 * as expression text and comparing the dumped answers. The fixture puts known slot files on disk
 * first, and each test then goes through the expression parser, so argument checks and error texts
 * are covered along with the results. The second test also writes into a slot and follows the new
 * value through the reading function, the raw document and a real load.
 */
#include "SaveTestBase.h"

namespace tdl::test {
namespace {

using R = CommandResult;

// The save-slot functions on slot 2 (with a screenshot and the data variables gold and
// party) and slot 3 (a slot without "Variables"); no other slot exists.
class SaveDataFunctionsTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        SetUser(L"gold", Int(250), VNVarRange::DATA);
        SetUser(L"party", List({Str(L"Aki"), Map({{L"hp", Int(7)}})}), VNVarRange::DATA);
        // Both variables must be set before this line, as the slot holds the game's values at the
        // time of the save.
        ASSERT_EQ(Run(L"save 2 2 2"), R::success);
        // Built by hand with an empty SysVars, so that the missing "Variables" element is the only
        // reason a read or write of a variable finds no place.
        pugi::xml_document slot3;
        slot3.append_child("Info").append_attribute("date").set_value("yesterday");
        slot3.append_child("SysVars");
        ASSERT_TRUE(NHelperXML::SaveFile(slot3, NFilepath(L"SaveData/saveslot3.xml")));
    }

    // Joins the dumped value and the parser's first error with " | ", so a refused call reads
    // "invalid | invalid input" while a good one is the bare value, such as "250".
    static std::wstring Eval(const std::wstring& call) {
        Calc::VarParser& parser = *CVarParserMgr::GetInstance().GetVarParser();
        std::wstring answer = Dump(*parser.Evaluate(call, false));
        if (!parser.Errors().empty()) answer += L" | " + parser.Errors().front();
        return answer;
    }
};

TEST_F(SaveDataFunctionsTest, TheFunctionsAnswerFromTheSlotFiles) {
    struct Case {
        const char* name;
        const wchar_t* call;
        const wchar_t* answer;
    };
    // Strings are dumped with their quotes: an empty answer is "\"\"", which keeps it distinct
    // from "invalid". Successful cases follow failing ones, so an error left over from an earlier
    // call would show up here.
    const Case cases[] = {
        {"Exists", L"tdSaveExists(2)", L"true"},
        {"ExistsTruncatesTheSlot", L"tdSaveExists(2.7)", L"true"},
        {"ExistsNot", L"tdSaveExists(4)", L"false"},
        {"ImagePath", L"tdSaveImagePath(2)", L"\"/SaveData/saveslot2.png\""},
        {"NoImage", L"tdSaveImagePath(3)", L"\"\""},
        {"Info", L"tdSaveInfo(2, \"date\")", L"\"saved\""},
        {"InfoWithoutTheAttribute", L"tdSaveInfo(2, \"text\")", L"\"\""},
        {"InfoOfNoSlot", L"tdSaveInfo(4, \"date\")", L"\"\""},
        {"DataVar", L"tdSaveGetDataVar(2, \"gold\")", L"250"},
        {"DataVarList", L"tdSaveGetDataVar(2, \"party\")", L"[\"Aki\", {hp: 7}]"},
        {"DataVarNotHeld", L"tdSaveGetDataVar(2, \"silver\")", L"\"\""},
        {"DataVarWithoutVariables", L"tdSaveGetDataVar(3, \"gold\")", L"\"\""},
        // Its undefined answer fails the expression, and the error says which function gave it.
        {"SetOnNoSlot", L"tdSaveSetDataVar(4, \"gold\", 1)", L"invalid | function 'tdSaveSetDataVar' gave no value (undefined): see its entry for the arguments it takes"},
        {"SetWithoutVariables", L"tdSaveSetDataVar(3, \"gold\", 1)", L"false"},
        {"NegativeSlot", L"tdSaveExists(-1)", L"invalid | invalid input"},
        {"NegativeSlotImage", L"tdSaveImagePath(-1)", L"invalid | invalid input"},
        {"NegativeSlotInfo", L"tdSaveInfo(-1, \"date\")", L"invalid | invalid input"},
        {"NegativeSlotGet", L"tdSaveGetDataVar(-1, \"gold\")", L"invalid | invalid input"},
        {"NegativeSlotSet", L"tdSaveSetDataVar(-1, \"gold\", 1)", L"invalid | invalid input"},
        {"SetWithTwoArguments", L"tdSaveSetDataVar(2, \"gold\")", L"invalid | invalid input"},
        {"NameNotAString", L"tdSaveInfo(2, 5)", L"invalid | invalid input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Eval(c.call), c.answer);
    }
    // The refused write to slot 4 must not have created the slot either.
    EXPECT_FALSE(project.Exists("SaveData/saveslot4.mcdat", kWrite));
}

// A write replaces the element of that name, so both the reading function and a load see
// the new value; a slot the function could not write into is left as it was.
TEST_F(SaveDataFunctionsTest, SetDataVarReplacesTheVariable) {
    EXPECT_EQ(Eval(L"tdSaveSetDataVar(2, \"gold\", 9)"), L"true");
    // The call names m as a variable, so it has to exist before the expression is evaluated. Its
    // nested Int and Float show that number types survive the slot: 2.5 comes back as 2.5f.
    SetUser(L"m", Map({{L"a", List({Int(1), Float(2.5)})}}), VNVarRange::TEMP_GLOBAL);
    EXPECT_EQ(Eval(L"tdSaveSetDataVar(2, \"map\", m)"), L"true");
    EXPECT_EQ(Eval(L"tdSaveGetDataVar(2, \"gold\")"), L"9");
    EXPECT_EQ(Eval(L"tdSaveGetDataVar(2, \"map\")"), L"{a: [1, 2.5f]}");
    const std::optional<pugi::xml_document> doc = SlotDocument(2);
    ASSERT_TRUE(doc);
    // Counted in the document itself, since a read by name gives one value and would not reveal a
    // second "gold" element.
    int golds = 0;
    for (const pugi::xml_node& var : doc->child("SysVars").child("Variables").children()) {
        golds += std::string(var.attribute("name").value()) == "gold";
    }
    EXPECT_EQ(golds, 1);

    // The stored text is compared because the answer false alone does not prove that the file was
    // left alone.
    const std::string untouched = project.Read("SaveData/saveslot3.mcdat", kWrite);
    EXPECT_EQ(Eval(L"tdSaveSetDataVar(3, \"gold\", 1)"), L"false");
    EXPECT_EQ(project.Read("SaveData/saveslot3.mcdat", kWrite), untouched);

    ASSERT_EQ(Run(L"load 2"), R::success);
    // The load command only queues the load; it runs in the next frame.
    runner->StepFrames(1);
    EXPECT_EQ(Value(L"gold"), L"9");
}

}  // namespace
}  // namespace tdl::test
