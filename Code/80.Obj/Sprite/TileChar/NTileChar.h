#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/Math/Vector2.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;
class CTweenCtrl;
class Texture;

// The state of a tile character at a script line: the tile image's components and the
// name of the animation state it shows.
class sTileChar : public NState_Abstract {
public:
    sTileChar();

    tstring _state_name;
};

// A character walking on the tiles of the walk area, drawn from one sheet of eight rows of
// equal frames: idle, then walk, for down, up, left and right. Each frame it takes the
// walk state of the tile walk running on it (or the idle state of the way it faces),
// advances its animation clock and shows that frame of the state's row.
class NTileChar : public StateObj<sTileChar> {
public:
    // The length of one animation cycle: type 0 `value` ms, 1 `value` x the walk time per
    // tile, 2 `value` x the state's frame count (the time of one frame).
    struct AnimationTime {
        std::int32_t type = 1;
        float value = 2.f;
    };
    struct StateAnimationInfo {
        std::int32_t row_index = 0;  // row 0 is the top row of the sheet
        std::int32_t total_frames = 0;
        AnimationTime animation_time;
    };
    // What the character keeps outside its line-tracked state: it does not roll back.
    struct ObjData {
        CoreMath::Vector2<int> frame_size_px;
        std::shared_ptr<Texture> sheet;
        // The path the sheet was asked for, which is saved: a custom texture has no file of
        // its own, and is made again from this path.
        NFilepath sheet_path;
        float frame_time_passed_ms = 0;
        std::unordered_map<tstring, StateAnimationInfo> state_animation_infos;
    };

    explicit NTileChar(const tstring& name);
    ~NTileChar() override;

    // The character on its sheet (an image under "Images/" or a custom texture) cut in
    // frames of `frame_size_px`, facing `direction` (1 left, 2 right, 3 up, 4 down), with the
    // system's walk time per tile; not placed nor added to the scene. None, without a word,
    // for a frame size below 1, and none with the error "texture does not exist: {}" for a
    // sheet that cannot be had. A sheet of fewer than eight rows of frames is made with a
    // warning.
    static std::shared_ptr<NTileChar> Create(const tstring& name, const tstring& filepath,
                                             const CoreMath::Vector2<int>& frame_size_px,
                                             const CoreMath::Vector2<int>& offset_from_tile_center,
                                             std::int32_t direction);
    // The character an "obj" element describes, its clock going on; none after a failed
    // check ("obj" when the saved sheet or frame size cannot be used).
    static std::shared_ptr<NTileChar> CreateFromData(const pugi::xml_node& obj_node);

    // The cycle length in ms for the walk time per tile `walk_ms`; 0 after the failed check
    // "false" for a type other than 0, 1 and 2.
    static float animation_total_time_ms(const StateAnimationInfo& info, std::int32_t walk_ms);
    // The texture region of frame `index` of a row, on a sheet of `sheet` pixels.
    static CoreMath::Rect<float> FrameRegion(const CoreMath::Vector2<int>& sheet, const CoreMath::Vector2<int>& frame,
                                             std::int32_t row, std::int32_t index);

    // Sets the state name at the current line; the next Update chooses its own again.
    void SetStateName(const tstring& name);
    ObjData& GetObjData() { return obj_data; }

    void Update() override;
    void Render() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

private:
    // The state the tile walks running on the character ask for, and the way it then faces.
    static std::pair<tstring, std::int32_t> ChooseState(const CTweenCtrl& tweens, std::int32_t direction);
    // The state's cycle length, or nothing when it is not a positive finite time or the
    // state has no frames: its clock then stays at 0 on frame 0.
    std::optional<float> CycleMs(const StateAnimationInfo& info);
    // The table's entry of a state; one without frames for a name it does not hold.
    const StateAnimationInfo& InfoOf(const tstring& name) const;
    // Shows frame `index` of the state's row.
    void ShowFrame(const StateAnimationInfo& info, std::int32_t index);

    std::shared_ptr<CSpriteBuffer> _buffer;
    ObjData obj_data;
};

}  // namespace tdl
