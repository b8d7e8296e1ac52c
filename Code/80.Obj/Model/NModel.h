#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CModelBuffer;

// A model's state: placement, colour and camera relationship, and whether lights act on it.
class sModel : public NState_Abstract {
public:
    sModel();

    bool _light_apply = true;
};

// A 3D model from "Models/": the file's shared model buffer drawn with this object's state.
class NModel : public StateObj<sModel> {
public:
    explicit NModel(const tstring& name);
    ~NModel() override;

    // A model of the file (under "Models/" unless it names its folder), updated once; none,
    // logged, when the file cannot be loaded.
    static std::shared_ptr<NModel> Create(const tstring& name, const tstring& path);
    // The model a saved "obj" element describes; null, after a failed check, when it cannot
    // be made again.
    static std::shared_ptr<NModel> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override { UpdateState(); }
    void Render() override;
    // The file's path as "filepath" and "_light_apply" in a "properties" element.
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

    const std::shared_ptr<CModelBuffer>& Buffer() const { return _buffer; }

private:
    std::shared_ptr<CModelBuffer> _buffer;
};

}  // namespace tdl
