#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/NineCG/NineSliceUniforms.h"
#include "90.Utility/Math/Vector2.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;
class NShader_NineCGImpl;

// The state of a nine-slice image at a script line: a picture object without object
// shaders, and where its source is cut and how large it is drawn.
class sNineCG : public NState_Abstract {
public:
    sNineCG();

    int stretch_type = 0;  // 0 stretch the middle pieces, 1 repeat them (size rounded up), 2 repeat them scaled
    CoreMath::Vector2<int> start_size;  // the drawn size in pixels
    CoreMath::Vector2<int> cut_x;       // left and right cut, source pixels from the left edge
    CoreMath::Vector2<int> cut_y;       // upper and lower cut, source pixels from the top edge
};

// An image drawn larger than its source without distorting its borders: two cut columns and
// two cut rows split the source into nine pieces; the corners keep their size and the edges
// and middle fill the rest, stretched or repeated. Always drawn through its own program.
class NNineCG : public StateObj<sNineCG> {
public:
    enum StretchType : int { kStretch = 0, kRepeat = 1, kRepeatScaled = 2, kStretchTypes = 3 };

    explicit NNineCG(const tstring& name);
    ~NNineCG() override;

    // None, after "invalid input", for cuts out of order or outside the picture, and after
    // its own message for a size below the picture's; none when the picture cannot load.
    static std::shared_ptr<NNineCG> Create(const tstring& name, int stretch, const tstring& image,
                                           const CoreMath::Vector2<int>& cut_x, const CoreMath::Vector2<int>& cut_y,
                                           const CoreMath::Vector2<int>& start_size);
    // The saved cuts are checked as Create checks them: a record Create would refuse loads
    // no object ("invalid input").
    static std::shared_ptr<NNineCG> CreateFromData(const pugi::xml_node& obj_node);

    // The program's settings for a source of `texture` pixels cut and sized as the state
    // says; the state has passed the checks of Create.
    static NineSliceUniforms UniformsFor(const sNineCG& state, const CoreMath::Vector2<int>& texture);

    // Makes the program with the current state's settings.
    bool InitShader();

    void Update() override;
    void Render() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

private:
    // Whether the state's cuts and size fit the picture shown; logged when not.
    bool FitsPicture();

    std::shared_ptr<CSpriteBuffer> _buffer;
    std::shared_ptr<NShader_NineCGImpl> _program;
};

}  // namespace tdl
