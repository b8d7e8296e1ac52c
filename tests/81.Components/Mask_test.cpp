/*
 * Takes a mask component through three routes: a direct ApplyMask, a save followed by a load, and
 * the automatic mask setting that AddToEntities consults for an added object. Probe objects of
 * mask type serve as masks. The component holds the mask's link, name and apply type; a save
 * carries the name and type, while the link comes back null.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "00.Core/VNState/SysVars.h"
#include "81.Components/Mask/CMask.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class sMasked : public NState_Abstract {
public:
    sMasked() { EmplaceComponent<CMask>(); }
};

// An object whose state records carry a mask component, as drawn objects' do.
class MaskedObj : public StateObj<sMasked> {
public:
    explicit MaskedObj(const tstring& name) : StateObj<sMasked>(NType::empty, name) {}
};

using MaskTest = SceneTest;

TEST_F(MaskTest, ApplyingLinksTheMaskUnderItsName) {
    const auto mask = Probe(L"m1", NType::mask);
    CMask component;
    EXPECT_TRUE(component.ApplyMask(mask, CMask::kShowWhereTransparent));
    EXPECT_EQ(component.mask_obj, mask);
    EXPECT_EQ(component.mask_name, L"m1");
    EXPECT_EQ(component.apply_type, 1);
}

TEST_F(MaskTest, SaveAndLoadKeepTheNameAndTypeButNotTheLink) {
    CMask saved;
    saved.ApplyMask(Probe(L"m1", NType::mask), CMask::kShowWhereTransparent);
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    saved.SaveToData(components);
    const auto loaded = CMask::CreateFromData(components.child("CMask"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->mask_name, L"m1");
    EXPECT_EQ(loaded->apply_type, 1);
    EXPECT_EQ(loaded->mask_obj, nullptr);

    // The parent element is not named CMask, so loading gives nothing and records a failed name
    // check.
    EXPECT_FALSE(CMask::CreateFromData(components));
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CMask\"")));
}

TEST_F(MaskTest, TheAutomaticMaskIsAppliedToAddedObjects) {
    const struct {
        const char* name;
        bool use;
        const wchar_t* maskName;
        bool inverse;
        const wchar_t* expectedName;
        std::int32_t expectedType;
    } cases[] = {
        {"normal", true, L"m1", false, L"m1", 0},
        {"inverse", true, L"m1", true, L"m1", 1},
        {"off", false, L"m1", true, L"", 0},
        {"no such mask", true, L"m2", true, L"", 0},
    };
    // The setting holds just a name, so the mask has to be among the entities before objects are
    // added. The name m2 matches none, and then even the inverse flag leaves the type at 0.
    Objects().AddToEntities(Probe(L"m1", NType::mask));
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoreHelper::SysVars().autoApplyMask.setCurVal({c.use, c.maskName, c.inverse});
        const auto obj = std::make_shared<MaskedObj>(L"obj" + std::to_wstring(++made));
        ASSERT_TRUE(Objects().AddToEntities(obj));
        const CMask& mask = obj->GetObjComponent<CMask>();
        EXPECT_EQ(mask.mask_name, c.expectedName);
        EXPECT_EQ(mask.apply_type, c.expectedType);
        // A link is expected exactly where a name is: an empty expected name begins with the
        // terminator and so asks for null.
        EXPECT_EQ(mask.mask_obj != nullptr, c.expectedName[0] != L'\0');
    }
    // An object without a mask component is added unmasked.
    CoreHelper::SysVars().autoApplyMask.setCurVal({true, L"m1", false});
    EXPECT_TRUE(Objects().AddToEntities(Probe(L"plain")));
}

}  // namespace
}  // namespace tdl::test
