#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "80.Obj/00/NType.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Singleton/InstalledSide.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CCollider;
class CTransform;
class NObj;
class TweenInfo;

// What a queued pointer reaction answers: the pointer leaving its object, or anything else
// (entering it, a click). A frame's exits run before its other reactions.
enum class PickKind : std::uint8_t {
    exit = 0,
    other = 1,
};

// What scene objects and their components ask of the managers above them: other objects by
// kind or name, the frame's times, the camera, the walk area, the input, the picking, the
// steps of the tweens and what the move tweens run into; the collider commands ask for the
// walk area's tiles. The core implements it over the
// managers and installs it when it is made; a manager that does not exist (before the
// start-up, after the shut-down, in a run without managers) answers as an engine without
// it would. Core thread only.
class SceneSide : public InstalledSide<SceneSide> {
public:
    // Asking before a side is installed is a fault of the program's start-up: no object can
    // run without it.
    static constexpr const char* kMissingCheck = "SceneSide installed";
    static constexpr std::string_view kMissingInfo{};

    // The outcome of a name search.
    struct Search {
        std::shared_ptr<NObj> found;
        bool valid = false;  // false for a name that another kind bears (logged)
    };
    // Which side of an immovable collider blocks (0 none, 1 +x, 2 -x, 3 +y, 4 -y, 5 +z, 6 -z)
    // and the correction along that axis.
    struct Correction {
        int side = 0;
        float amount = 0.f;
    };
    // A tile of the walk area in pixels.
    struct TilePixel {
        CoreMath::Vector2<int> center;
        CoreMath::Vector2<int> size;
    };
    // The walk area when it is a tile layer.
    struct TileLayer {
        std::shared_ptr<NObj> object;  // the layer object: the parent of tile colliders
        std::int32_t width_tiles = 0;  // the walk area's width in tiles
        std::int32_t tile_width = 0;   // the tile size of the layer's map, in pixels
        std::int32_t tile_height = 0;
    };

    virtual ~SceneSide() = default;

    // The object of that name; none without an object manager.
    virtual std::shared_ptr<NObj> ObjectNamed(const tstring& name) = 0;
    // The live objects of a kind; none without an object manager.
    virtual std::vector<std::shared_ptr<NObj>> ObjectsOfKind(NType type) = 0;
    // The expanded `name` among the kinds of `range`; nothing without an object manager.
    virtual std::optional<Search> SearchByName(const tstring& name, const std::vector<NType>& range) = 0;
    // The milliseconds of the frame's update; 0 without a time manager.
    virtual double UpdateDeltaMs() = 0;
    // The milliseconds between the last two rendered frames; 0 without a time manager.
    virtual double RenderDeltaMs() = 0;
    // The camera's view-projection matrix for a camera relationship (0 the camera's mode, 2
    // the 2D view, ...); none without a camera manager, and nothing is drawn with it then.
    virtual std::optional<CoreMath::Matrix4> ViewProjection(int relationship) = 0;
    // The camera's view and projection matrices for a camera relationship; identity without
    // a camera manager.
    virtual CoreMath::Matrix4 View(int relationship) = 0;
    virtual CoreMath::Matrix4 Projection(int relationship) = 0;
    // Where the camera shows a transform for a camera relationship, the lock_y and lock_xy
    // objects turned to face it; the transform's world matrix alone without a camera manager.
    virtual CoreMath::Matrix4 TransformationProjection(CTransform& transform, int relationship) = 0;
    // Puts the object onto the walk-area model's surface; nothing while the walk area is not
    // a model.
    virtual void PlaceOnWalkArea(NObj& obj) = 0;
    // The walk area's tile size in pixels; none without a walk area of tiles.
    virtual std::optional<CoreMath::Vector2<int>> WalkAreaTileSize() = 0;
    // A tile layer leaves the scene: the walk area is forgotten when it is that layer.
    virtual void TileLayerReleased(NObj& layer) = 0;

    // Whether the left button (which is also the touch) is down in the current input frame:
    // pressed this frame or held; up without an input manager.
    virtual bool LeftButtonDown() = 0;
    // Marks the current frame's left click as taken by an object, so that the key triggers
    // leave it alone.
    virtual void TakeClick() = 0;
    // The pointer in game coordinates; the origin without an input manager.
    virtual CoreMath::Vector2<float> PointerPosition() = 0;
    // Hands a reaction, its kind, its object and the object's depth to the picking manager,
    // which picks among the frame's reactions after the tween step; dropped without a
    // picking manager.
    virtual void QueuePick(NObj& owner, float depth, PickKind kind, std::function<void()> reaction) = 0;
    // Whether the free camera replaces the scene camera; off without a camera manager.
    virtual bool FreeCameraOn() = 0;

    // One step of `step_ms` of a tween: 0 the tween runs on, 1 it ended, 2 it ended and its
    // object is to be destroyed.
    virtual std::uint8_t StepTween(TweenInfo& tween, double step_ms) = 0;
    // Records the parser parsing now as the tween's source; a sync line's parser then waits.
    virtual void RecordTweenSource(TweenInfo& tween) = 0;
    // Lets the parser waiting for the sync tween read on; true when it released one.
    virtual bool ReleaseSyncWait(TweenInfo& tween) = 0;
    // The fixed step's interval in milliseconds; 0 without a time manager.
    virtual double FixedStepMs() = 0;
    // The collider child named `collider` of a moving object, at the object's position now,
    // against the immovable colliders of the screen space `screenspace`; no correction without
    // a collider manager.
    virtual Correction ImmovableCorrection(const tstring& collider, CCollider& shape, const tstring& screenspace) = 0;
    // The pixel centre and size of a tile of the walk area; none when it has none.
    virtual std::optional<TilePixel> TilePixelOf(CoreMath::Vector2<int> tile) = 0;
    // The walk area's tile layer, which the commands that put colliders on tiles ask for;
    // none without a walk area or when it is no tile layer (a model's).
    virtual std::optional<TileLayer> WalkAreaLayer() = 0;
    // The tile ids of a tile layer object, row by row (its record in its map's buffer; 0 for
    // no tile); none when the object is no tile layer or has no tiles.
    virtual std::optional<std::vector<std::uint32_t>> LayerTileIds(NObj& layer) = 0;
};

}  // namespace tdl
