#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "80.Obj/Effects/Skybox/NSkybox.h"
#include "81.Components/Colour/CColour.h"
#include "87.CmdHandlers/ImageCommandTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;

class SkyCommandTest : public ImageCommandTest {
protected:
    void SetUp() override {
        ImageCommandTest::SetUp();
        const Rgba colours[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
        for (int face = 0; face < 6; ++face) Image("f" + std::to_string(face) + ".png", 4, 4, colours[face]);
    }

    static constexpr const char* kFaces = "f0.png f1.png f2.png f3.png f4.png f5.png";

    static std::shared_ptr<NObj> Sky() { return getObjWithNType(NType::sysSkybox); }
};

TEST_F(SkyCommandTest, MakesTheOneSkyboxAndReplacesIt) {
    Run(std::string("sky ") + kFaces + "\nprev\nsky0 " + kFaces + "\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0));
    const auto sky = Sky();
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->getName(), L"vn_skybox");
    EXPECT_EQ(sky->GetAbstractState().GetComponent<CColour>().GetColour().a, 0.f);
    EXPECT_EQ(getObjsWithNType(NType::sysSkybox).size(), 1u);
}

TEST_F(SkyCommandTest, AFaceThatCannotBeUsedKeepsTheOldSky) {
    struct Case {
        const char* name;
        std::string faces;
        int result;
        std::wstring message;
    };
    const Case cases[] = {
        {"faces of unequal sizes", "f0.png f1.png big.png f3.png f4.png f5.png", 7,
         L"[TextureCube] texture sizes are not equal"},
        {"equal faces that are not square", "a.png b.png a.png b.png a.png b.png", 7,
         L"[TextureCube] the face is not square: /images/a.png"},
        {"a missing face", "f0.png f1.png f2.png gone.png f4.png f5.png", 12, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRunner& run = Run(std::string("sky ") + kFaces + "\nsky " + c.faces + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(c.result));
        if (!c.message.empty()) EXPECT_THAT(run.Log(), testing::Contains(testing::HasSubstr(c.message)));
        ASSERT_TRUE(Sky());
        EXPECT_EQ(getObjsWithNType(NType::sysSkybox).size(), 1u);
    }
}

TEST_F(SkyCommandTest, SavesItsFacesInArgumentOrderAndLoadsThemAgain) {
    Run(std::string("sky ") + kFaces + "\n");
    auto* sky = dynamic_cast<NSkybox*>(Sky().get());
    ASSERT_TRUE(sky);
    pugi::xml_document document;
    pugi::xml_node obj = document.append_child("obj");
    obj.append_attribute("name") = "vn_skybox";
    sky->SaveObjToData(obj);
    const pugi::xml_node properties = obj.child("properties");
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(std::string(properties.attribute(("filepath_" + std::to_string(face)).c_str()).value()),
                  "/images/f" + std::to_string(face) + ".png");
    }
    const auto loaded = NSkybox::CreateFromData(obj);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getName(), L"vn_skybox");
}

}  // namespace
}  // namespace tdl::test
