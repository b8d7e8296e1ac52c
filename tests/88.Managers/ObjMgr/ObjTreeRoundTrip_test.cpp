/*
 * Builds a small tree whose member object carries many components, saves it, removes it, loads it
 * back and saves it again. The two saves are turned into sorted text by path and must be equal,
 * and some values are then read straight from the loaded object. A script is started and a note
 * command registered first, since several components hold commands that call it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Clickable/CClickable.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Terrain/CTerrain.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A saved tree as comparable text: each object's path from the top with the serialised
// elements of its components, sorted (a state record keeps no component order).
std::map<std::string, std::vector<std::string>> Contents(const pugi::xml_node& entities) {
    std::map<std::string, std::vector<std::string>> contents;
    // A lambda cannot call itself by name, so it is handed to itself as the first argument and
    // passes itself on for each child.
    const auto visit = [&](const auto& self, const pugi::xml_node& obj, const std::string& path) -> void {
        // Joins name and type number at each level, as in /vn_root:2/group:4/member:4, so a change
        // of parent or of type shows up as a different key.
        const std::string here = path + "/" + obj.attribute("name").value() + ":" + obj.attribute("nType").value();
        // Indexing creates the entry even if the object has no components, so the loss of such an
        // object is noticed as well.
        std::vector<std::string>& elements = contents[here];
        for (const pugi::xml_node& component : obj.child("components").children()) {
            std::ostringstream text;
            // Raw format leaves out indentation and line breaks, so the text does not depend on
            // how deep the element lies.
            component.print(text, "", pugi::format_raw);
            elements.push_back(text.str());
        }
        std::sort(elements.begin(), elements.end());
        for (const pugi::xml_node& child : obj.child("children").children("obj")) self(self, child, here);
    };
    visit(visit, entities.child("obj"), "");
    return contents;
}

class ObjTreeRoundTripTest : public SceneTest {};

TEST_F(ObjTreeRoundTripTest, AnEmptyObjectTreeWithEveryComponentSurvivesSaveAndLoad) {
    project.Write("Data/Scripts/main.txt", "\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    runner->AddCommand(L"note", [](const ParseInfo&) { return CommandResult::success; });
    const auto group = NEmpty::Create(L"group");
    ASSERT_TRUE(Objects().AddToEntities(group));
    const auto member = NEmpty::Create(L"member");
    Attach(*group, member);

    // The changes below go into this one state. Five components are fetched from it with
    // GetComponent, and six more are added with EmplaceComponent.
    NState_Abstract& state = member->GetAbstractState(NStateGetMethod::PUSH);
    state.GetComponent<CNode>()._on_destroy = L"note gone";
    state.GetComponent<CNode>()._on_destroy_macros_seen = 2;
    state.GetComponent<CPlayable>().SetPlayState(PlayState::paused, false);
    state.GetComponent<CRenderable>().blendMode = BlendAdd;
    state.GetComponent<CRenderable>()._camera_relationship = CameraRelationship::lock_y;
    state.GetComponent<CColour>().SetColour(CoreMath::Colour(10, 20, 30, 128));
    state.GetComponent<CTransform>().SetR(2.5f);
    state.EmplaceComponent<CVolume>()->val = 0.5f;
    CMask& mask = *state.EmplaceComponent<CMask>();
    mask.mask_name = L"shade";
    mask.apply_type = 1;
    CClickable& clickable = *state.EmplaceComponent<CClickable>();
    clickable.on_clicked_up_tdl_command = L"note click";
    // The counters for seen macros have different values, from 2 to 6 across the components, so a
    // value loaded into the wrong field makes the comparison fail.
    clickable.on_touch_start_tdl_command_macros_seen = 3;
    clickable.on_touch_exit_tdl_command_macros_seen = 4;
    clickable.on_clicked_up_tdl_command_macros_seen = 5;
    clickable.state_forced = ClickableState::pressed;
    state.EmplaceComponent<CCollider>()->_data.size = {100, 50};
    CTileConfiguration& tiles = *state.EmplaceComponent<CTileConfiguration>();
    tiles.destination_route = {{3, 4}, {3, 5}};
    tiles.command_after_movement = L"note arrived";
    tiles.command_after_movement_macros_seen = 6;
    state.EmplaceComponent<CTerrain>()->height_offset = 12;

    pugi::xml_document first;
    pugi::xml_node firstSave = first.append_child("save");
    ASSERT_TRUE(Objects().SaveToData(firstSave));
    // Clears the tree, so what the second save contains can come only from loading the first.
    Objects().RemoveEntities();
    ASSERT_TRUE(Objects().CreateFromData(firstSave));
    pugi::xml_document second;
    pugi::xml_node secondSave = second.append_child("save");
    ASSERT_TRUE(Objects().SaveToData(secondSave));

    const auto saved = Contents(firstSave.child("Entities"));
    // A value left out of both saves would still compare as equal, which is why some fields are
    // also checked on the loaded object below.
    EXPECT_EQ(Contents(secondSave.child("Entities")), saved);
    ASSERT_TRUE(saved.contains("/vn_root:2/group:4/member:4"));
    // The test sets up 11 components itself; the other elements belong to components the object
    // has without its help.
    EXPECT_EQ(saved.at("/vn_root:2/group:4/member:4").size(), 13u) << "every component wrote its element";

    // Looked up again by name, because the earlier pointer refers to the object that was removed.
    const auto loaded = getObjWithName(L"member");
    ASSERT_TRUE(loaded);
    NState_Abstract& back = loaded->GetAbstractState();
    EXPECT_EQ(back.GetComponent<CTerrain>().height_offset, 12.0f);
    const auto& route = back.GetComponent<CTileConfiguration>().destination_route;
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[0], (CoreMath::Vector2<int>{3, 4}));
    EXPECT_EQ(route[1], (CoreMath::Vector2<int>{3, 5}));
    // The state in effect follows the playing group, while the recorded one is the member's own.
    // It is the recorded pause that has to survive the save.
    EXPECT_EQ(back.GetComponent<CPlayable>().GetPlayState(), PlayState::playing) << "the group plays";
    EXPECT_EQ(back.GetComponent<CPlayable>().GetRecordedState(), PlayState::paused);
    EXPECT_EQ(back.GetComponent<CClickable>().state_forced, ClickableState::pressed);
    // The parent must be the newly loaded group, not the one from before the removal.
    EXPECT_EQ(back.GetComponent<CNode>().GetParent(), getObjWithName(L"group").get());
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

}  // namespace
}  // namespace tdl::test
