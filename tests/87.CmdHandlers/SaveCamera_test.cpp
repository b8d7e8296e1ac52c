#include <sstream>
#include <string>

#include "00.Core/VNState/Entities.h"
#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Transform/CTransform.h"
#include "SaveTestBase.h"

namespace tdl::test {
namespace {

using R = CommandResult;

class SaveCameraTest : public SaveTest {
protected:
    static std::shared_ptr<NCamera>& Camera() { return CoreHelper::Entities().pCamera; }

    // The camera's element as a save of the running game writes it.
    static std::string CameraText() {
        const CGameStateMgr::Document doc = Game().BuildSaveDocument(GlobalVarsRecord::leave);
        if (!doc) return "no document";
        std::ostringstream text;
        doc->child("SysEntities").child("Camera").print(text);
        return text.str();
    }
};

// The camera goes into the slot under "SysEntities" and comes back from it as a new object
// with the saved settings and placement.
TEST_F(SaveCameraTest, ASavedCameraComesBackWithTheSlot) {
    sCamera& state = Camera()->GetState(NStateGetMethod::PUSH);
    state._mode = {0, -2.f, -5000.f};
    state._range_x = {{-10000.f, 10000.f}, true};
    state.GetComponent<CTransform>().SetXYR({12.f, 34.f, 56.f});
    const std::string saved_text = CameraText();
    ASSERT_EQ(Run(L"save 1"), R::success);
    const auto doc = SlotDocument(1);
    ASSERT_TRUE(doc);
    const pugi::xml_node saved = doc->child("SysEntities").child("Camera").child("obj");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved.attribute("name").value(), "vn_sys_camera");
    EXPECT_STREQ(saved.attribute("nType").value(), "35");

    const NCamera* before = Camera().get();
    Camera()->Reset();
    ASSERT_EQ(Run(L"load 1"), R::success);
    Settle();
    ASSERT_NE(Camera().get(), before) << "the load made the camera anew";
    sCamera& back = Camera()->GetState();
    EXPECT_EQ(back._mode.type, 0);
    EXPECT_EQ(back._mode._far, -5000.f);
    EXPECT_TRUE(back._range_x.set);
    EXPECT_EQ(back.GetComponent<CTransform>().GetXYR(), (CoreMath::Vector3<float>{12.f, 34.f, 56.f}));
    EXPECT_EQ(CameraText(), saved_text) << "saved again, the loaded camera writes what was saved";
}

}  // namespace
}  // namespace tdl::test
