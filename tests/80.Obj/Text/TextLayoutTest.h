#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "support/FontFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl::test {

// The Japanese characters the layout tests name: a letter, and the punctuation the line
// rules hold to a line's start or end.
inline constexpr wchar_t kA = 0x3042;
inline constexpr wchar_t kComma = 0x3001;
inline constexpr wchar_t kOpenBracket = 0x300C;
inline constexpr wchar_t kCloseBracket = 0x300D;
inline constexpr wchar_t kVerticalOpenBracket = 0xFE41;

// The engine on a project holding the test fonts under Data/Fonts/ ("sans.ttf",
// "mono.ttf", "gothic.ttf"), outside play mode at script line 1, with text boxes made on it.
class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        for (TestFont font : {TestFont::dejaVuSans, TestFont::dejaVuSansMono, TestFont::ipaGothic}) {
            if (const std::string why = MissingTestFont(font); !why.empty()) GTEST_SKIP() << why;
        }
        project.Write("Data/Fonts/sans.ttf", ReadTestFont(TestFont::dejaVuSans));
        project.Write("Data/Fonts/mono.ttf", ReadTestFont(TestFont::dejaVuSansMono));
        project.Write("Data/Fonts/gothic.ttf", ReadTestFont(TestFont::ipaGothic));
        ScriptRunner::Options options;
        options.gameplay = false;
        runner = std::make_unique<ScriptRunner>(project, options);
        CoreHelper::SetMainParserLineStandIn(1);
        // Text that does not fit is cut with a message unless a test says otherwise.
        CoreHelper::SysVars().textOverflowAutoWait.setCurVal(false);
        runner->Log();
    }
    void TearDown() override {
        runner.reset();
        CoreHelper::SetMainParserLineStandIn(std::nullopt);
    }

    // A box of that size writing in the font at the size, the line size 1.5 × the size.
    static std::shared_ptr<NTextbox> Box(int width, int height, const wchar_t* font = L"mono.ttf", int size = 20,
                                         NType type = NType::textbox) {
        auto box = std::make_shared<NTextbox>(type, L"box", width, height);
        sTextbox& state = box->GetState(NStateGetMethod::PUSH);
        EXPECT_TRUE(state.loadFontFromFile(font));
        state.face_style.setCharacterSize(size);
        return box;
    }
    static sTextbox& State(NTextbox& box) { return box.GetState(); }

    // The characters of each line.
    static std::vector<std::wstring> Lines(NTextbox& box) {
        std::vector<std::wstring> lines;
        for (const auto& line : State(box).lines) {
            std::wstring text;
            for (const auto& face : line) text.push_back(static_cast<wchar_t>(face->GetFaceBuffer().getChar()));
            lines.push_back(text);
        }
        return lines;
    }
    // Every glyph object of the box, in order.
    static std::vector<std::shared_ptr<NFace>> Faces(NTextbox& box) {
        std::vector<std::shared_ptr<NFace>> faces;
        for (const auto& line : State(box).lines) faces.insert(faces.end(), line.begin(), line.end());
        return faces;
    }
    static CoreMath::Vector2<float> Base(const std::shared_ptr<NFace>& face) {
        return face->GetFaceBuffer().getBasePos();
    }
    static CoreMath::Vector2<float> Position(const std::shared_ptr<NFace>& face) {
        return face->GetTransform().GetXY();
    }
    static const Glyph& GlyphOf(const wchar_t* font, wchar_t c, std::uint32_t size = 20) {
        return FontOf(font)->getGlyph(c, size, false, 0);
    }
    static std::shared_ptr<Font> FontOf(const wchar_t* font) {
        return CFontMgr::PooledResource(NFilepath(std::wstring(L"/fonts/") + font), StreamLifetime::temporary);
    }

    // What was logged since the last call, without the timing lines of the font loads.
    std::vector<std::wstring> Log() {
        std::vector<std::wstring> lines;
        for (std::wstring& line : runner->Log()) {
            if (!line.starts_with(L"LogClockPassed: ")) lines.push_back(std::move(line));
        }
        return lines;
    }

    TempProject project;
    std::unique_ptr<ScriptRunner> runner;
};

}  // namespace tdl::test
