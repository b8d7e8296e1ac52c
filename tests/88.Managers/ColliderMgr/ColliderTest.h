#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreMgrSceneSide.h"
#include "80.Obj/Empty/NEmpty.h"
#include "80.Obj/Sprite/TileSprite/NTileSprite.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "support/ScopedSide.h"

namespace tdl::test {

// A stand-in for a tile layer object: the kind the tile colliders hang from.
class TestTileLayer : public StateObj<sEmpty> {
public:
    explicit TestTileLayer(const tstring& name) : StateObj<sEmpty>(NType::tilemap_layer, name) {}
    void Update() override { UpdateState(); }
};

// The engine's scene, but for the walk area: the tile layer `layer` of `width` tiles of size
// `tile`, whose tiles are `ids`.
class TileLayerScene : public CoreMgrSceneSide {
public:
    TileLayerScene(std::shared_ptr<NObj> layer, CoreMath::Vector2<int> tile, int width, std::vector<std::uint32_t> ids)
        : _layer{std::move(layer), width, tile.x, tile.y}, _ids(std::move(ids)) {}

    std::optional<TileLayer> WalkAreaLayer() override { return _layer; }
    std::optional<std::vector<std::uint32_t>> LayerTileIds(NObj& obj) override {
        if (&obj != _layer.object.get()) return std::nullopt;
        return _ids;
    }

private:
    TileLayer _layer;
    std::vector<std::uint32_t> _ids;
};

// A running engine in play mode on an empty main script (frames of 5 ms, fixed steps every
// 20 ms) whose test runs physics lines for the main parser; `note` lines record their text.
// The picture hero.png is 64 x 96.
class ColliderTest : public ImageCommandTest {
protected:
    using Vec3 = CoreMath::Vector3<float>;

    void SetUp() override {
        ImageCommandTest::SetUp();
        Image("hero.png", 64, 96, kRed);
    }
    void TearDown() override { tileLayerScene.reset(); }

    void Start(ScriptRunner::Options options = {}) {
        tileLayerScene.reset();
        notes.clear();
        states.clear();
        notesRead = 0;
        options.frameMs = 5;
        Run("", std::move(options));
        Frame(0);
        Messages();
    }

    // One line for the main parser, as a command line.
    static CommandResult Line(const std::wstring& text) {
        ParseHandler handler(text, ParseType::other_source);
        return handler.ParseLine_Actual(0, true, CommandResult::success);
    }
    // One frame that runs exactly `steps` fixed steps.
    void Frame(int steps) {
        CTimeMgr::GetInstance().ResetFrameTimers();
        runner->Clock().AdvanceMs(steps * 20.0);
        runner->StepFrames(1);
    }
    // The notes written since the last call.
    std::vector<std::wstring> NewNotes() {
        std::vector<std::wstring> fresh(notes.begin() + static_cast<std::ptrdiff_t>(notesRead), notes.end());
        notesRead = notes.size();
        return fresh;
    }

    // A walk area of tiles of that size; with `layerWidth`, it is the tile layer `layer`
    // (`ids` its tiles) of that width in tiles, else a walk area without tiles (a model's).
    static std::shared_ptr<NObj> WalkArea(CoreMath::Vector2<int> tile, std::optional<int> layerWidth = std::nullopt,
                                          std::vector<std::uint32_t> ids = {}) {
        CPathfinderMgr::GetInstance().SetWalkAreaTileSizeForTest(tile);
        if (!layerWidth) return nullptr;
        auto layer = std::make_shared<TestTileLayer>(L"floor");
        EXPECT_TRUE(CObjMgr::GetInstance().AddToEntities(layer));
        tileLayerScene.emplace(std::make_unique<TileLayerScene>(layer, tile, *layerWidth, std::move(ids)));
        return layer;
    }

    static CColliderMgr& Mgr() { return CColliderMgr::GetInstance(); }
    static std::shared_ptr<NObj> Obj(const wchar_t* name) { return getObjWithName(name); }
    static CCollider::Data& Collider(const wchar_t* name) {
        return Obj(name)->GetAbstractState().GetComponent<CCollider>()._data;
    }
    static CTransform& Transform(const wchar_t* name) {
        return Obj(name)->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTransform>();
    }
    static void MoveTo(const wchar_t* name, float x, float y) { Transform(name).SetXY({x, y}); }
    // A tile image with a tile collider of `group` on tile `tile`, facing `direction`.
    static void TileObject(const wchar_t* name, const wchar_t* group, CoreMath::Vector2<int> tile,
                           std::int32_t direction) {
        auto obj = std::make_shared<NTileSprite>(name);
        ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(obj));
        ASSERT_EQ(Line(std::wstring(L"addColliderTile ") + name + L" " + group), CommandResult::success);
        CTileConfiguration& tiles = obj->GetState(NStateGetMethod::PUSH).GetComponent<CTileConfiguration>();
        tiles.SetCurrentTileXY(tile);
        tiles.direction = direction;
    }
    static tstring ParentName(const wchar_t* name) {
        NObj* parent = Obj(name)->GetAbstractState().GetComponent<CNode>().GetParent();
        return parent ? parent->getName() : L"(none)";
    }
    static const CColliderMgr::CollisionStates& States() { return Mgr().collision_states.getCurVal(true); }
    // The state of the pair (outer key first); null when there is none.
    static const CColliderMgr::CollisionState* State(const wchar_t* outer, const wchar_t* inner) {
        const auto& states = States();
        const auto o = states.find(outer);
        if (o == states.end()) return nullptr;
        const auto i = o->second.find(inner);
        return i == o->second.end() ? nullptr : &i->second;
    }

    std::size_t notesRead = 0;
    // The walk area's tile layer while a test has one; the engine's scene answers otherwise.
    static inline std::optional<ScopedSide<SceneSide>> tileLayerScene;
};

}  // namespace tdl::test
