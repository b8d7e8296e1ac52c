// libFuzzer target for the text layout: the markup scanner and its styles, the horizontal
// and the vertical layout with word wrap, line rules, indents, rubies, overflow and
// alignment. Whatever the input, nothing may crash, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr wchar_t kLineStarts[] = {0x3001, 0x3002, L')'};
constexpr wchar_t kLineEnds[] = {0x300C, 0xFE41, L'('};

// A core with a story state, an inactive log (entries are dropped), the command table and
// the font pool on a project holding IPAGothic as Fonts/f.ttf, built once for the run.
struct World {
    tdl::HostApp app{tdl::RunMode::application};
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tdl_text_fuzz_" + std::to_string(::getpid()));

    bool ready = std::filesystem::exists(kFontFile);

    World() {
        if (!ready) return;
        std::filesystem::create_directories(folder / "Data" / "Fonts");
        std::filesystem::create_directories(folder / "write");
        std::filesystem::copy_file(kFontFile, folder / "Data" / "Fonts" / "f.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        tdl::CoreMgr::Create(&app);
        tdl::CoreMgr::GetInstance().vnstates.push_back(std::make_shared<tdl::VNState>());
        tdl::CLogMgr::Create();
        tdl::CStreamLoadMgr::Create(std::uint8_t{1});
        ready = tdl::CStreamLoadMgr::GetInstance().Init(folder.wstring() + L"/", (folder / "write").wstring() + L"/");
        tdl::CCommandMgr::Create().BuildCommandTable();
        tdl::CFontMgr::Create();
        tdl::CoreHelper::SetMainParserLineStandIn(1);
    }
    ~World() {
        if (ready) std::filesystem::remove_all(folder);
    }
};

// Bytes are characters; 0xFE followed by two bytes is any character of the basic plane.
std::wstring Text(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFE && i + 2 < size) {
            text += static_cast<wchar_t>(data[i + 1] << 8 | data[i + 2]);
            i += 2;
        } else {
            text += static_cast<wchar_t>(data[i]);
        }
    }
    return text;
}

}  // namespace

// Byte 0 chooses the layout (bit 0 vertical, 1 word wrap, 2 line rules, 3 hanging indent,
// 4 append a second time, 5 the text continues on a wider line size); bytes 1 and 2 the box
// size in 8-pixel steps; byte 3 the character size and alignment; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World;  // kept to the end: destructors may run after exit
    constexpr std::size_t kHeader = 4;
    if (!world->ready || size < kHeader) return 0;
    const std::uint8_t flags = data[0];
    auto box = std::make_shared<tdl::NTextbox>(tdl::NType::textbox, L"fuzz", data[1] * 8, data[2] * 8);
    tdl::sTextbox& state = box->GetState(tdl::NStateGetMethod::PUSH);
    if (!state.loadFontFromFile(L"f.ttf")) return 0;
    state.face_style.setCharacterSize(8 + (data[3] & 0x3F));
    state.settings.textAlignment = data[3] >> 6;
    state.settings.textVertical = (flags & 1) != 0;
    state.settings.wordWrap = (flags & 2) != 0;
    if (flags & 4) {
        state.settings.disallow_start_chars.insert(std::begin(kLineStarts), std::end(kLineStarts));
        state.settings.disallow_end_chars.insert(std::begin(kLineEnds), std::end(kLineEnds));
    }
    if (flags & 8) state.settings.auto_indent_chars = {0x300C, L'"'};
    if (flags & 32) state.settings.textLineSize = 4;
    const std::wstring text = Text(data + kHeader, size - kHeader);
    box->SetNewText(text, (flags & 16) != 0, false);
    if (flags & 16) box->SetText(text, false, true, true);
    box->ApplyTextLayout();
    return 0;
}
