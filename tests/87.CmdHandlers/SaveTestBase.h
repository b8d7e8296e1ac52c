#pragma once

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreMgr.h"
#include "80.Obj/00/NObj.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "89.Misc/SaveSignature.h"
#include "Platform/Media/Image.h"
#include "VarCommandTest.h"

namespace tdl::test {

constexpr auto kWrite = TempProject::Where::write;

// A failed-check report of that condition.
inline testing::Matcher<std::string> Check(const std::string& condition) {
    return testing::StartsWith("FAILED CHECK: " + condition + " \n");
}

// The engine in play mode on a main script, with slots saved and loaded through the save
// commands; the host shows a frame of four coloured quarters for screenshots.
class SaveTest : public VarCommandTest {
protected:
    void SetUp() override {
        VarCommandTest::SetUp();
        runner->Host().frame = Quarters();
        // A constant date, so that two saves of one game are the same text.
        SetUser(L"vn_save_time_format", Str(L"saved"), VNVarRange::SYSTEM);
    }

    // 2x2 pixels, bottom row first: red, green / blue, white.
    static platform::Image Quarters() {
        return *platform::Image::FromBytes(platform::PixelFormat::RGBA8, 2, 2,
                                           {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    }

    static CGameStateMgr& Game() { return CGameStateMgr::GetInstance(); }
    static CoreVars& Core() { return CoreHelper::CoreVars(); }

    // The slot document as stored, read back through the engine's own file functions.
    static std::optional<pugi::xml_document> SlotDocument(int slot) {
        pugi::xml_document doc;
        const NFilepath path(L"SaveData/saveslot" + std::to_wstring(slot) + L".xml");
        if (!NHelperXML::LoadFile_FromWriteDirectory(doc, path)) return std::nullopt;
        return doc;
    }

    // The running game as a save would hold it, without the save's date.
    static std::string GameText() {
        const CGameStateMgr::Document doc = Game().BuildSaveDocument(GlobalVarsRecord::leave);
        if (!doc) return "no document";
        doc->remove_child("Info");
        std::ostringstream text;
        doc->save(text);
        return text.str();
    }

    // A save file's text signed here as a file of `kind`, whoever signed it before: as the
    // engine would have written it.
    static std::string SignedAs(std::string text, SaveFileKind kind = SaveFileKind::slot) {
        SaveSignature::Strip(text);
        SaveSignature::Sign(text, kind);
        return text;
    }

    static std::vector<std::string> TopElements(const pugi::xml_document& doc) {
        std::vector<std::string> names;
        for (const pugi::xml_node& child : doc.children()) names.emplace_back(child.name());
        return names;
    }

    // Steps frames until the parsers are idle (the queued loads have run).
    void Settle() {
        for (int i = 0; i < 3; ++i) runner->RunUntilIdle();
    }

    // The object's "obj" element as a save writes it, kept until the next call.
    pugi::xml_node Saved(const wchar_t* name) {
        saved.reset();
        pugi::xml_node parent = saved.append_child("children");
        EXPECT_TRUE(getObjWithName(name)->SaveObjToDataDFS(parent));
        return parent.child("obj");
    }

    pugi::xml_document saved;
};

}  // namespace tdl::test
