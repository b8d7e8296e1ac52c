#pragma once

#include <memory>

#include "88.Managers/BufferMgr/PassShader.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NObj;
class NShader_SpriteImpl;

// An effect attached to one object (a fade through a rule image, a mask, an image
// transition, a project's own shader): the object's shader control advances it each frame
// and draws the object through its program. The target is found again by name after a load.
class NShader : public PassShader {
public:
    explicit NShader(tstring name);
    NShader(const NShader&) = delete;
    NShader& operator=(const NShader&) = delete;
    virtual ~NShader();

    // Appends the shader's element (named after its class) to `parent` and answers it.
    virtual pugi::xml_node SaveToData(pugi::xml_node& parent) const;
    // Advances by `dt` milliseconds; true once finished. The base finds a target named but
    // not bound: false (and the failed check "obj") while no object has that name.
    virtual bool Update(float dt);
    // Loads the program's uniforms.
    void UpdateShaderVars() override {}
    virtual void OnFinish() {}
    // Binds the textures the program samples besides the object's own. Texture units are
    // shared by every program, so the drawing code calls this right before each draw.
    void BindTextures() const override {}
    // The shader leaves its list before it finished (replaced, cleared): a parser waiting
    // for it goes on, as at its end. Nothing else of the end happens.
    virtual void ReleaseWaitingParser() {}

    // The program; null, after the failed check "m_shaderfile", when it has none.
    NShader_SpriteImpl* GetImpl() const;
    bool HasImpl() const { return m_shaderfile != nullptr; }
    NObj* GetTarget() const { return m_target; }
    // Binds the object and keeps its current name; none unbinds and keeps the name.
    void SetTarget(NObj* obj);
    const tstring& GetName() const { return _name; }
    const tstring& GetTargetName() const { return m_target_name; }

    // A shader made from a saved element, by the element's name; none (and no report) for
    // "NShader", none with the failed check "false" for a name of no shader class.
    static std::unique_ptr<NShader> CreateFromData(const pugi::xml_node& shader_node);

protected:
    // "_name", then "m_target_name" while a target is bound.
    void SaveBaseAttributes(pugi::xml_node& node) const;
    void ReadBaseAttributes(const pugi::xml_node& node);

    tstring _name;
    std::shared_ptr<NShader_SpriteImpl> m_shaderfile;
    NObj* m_target = nullptr;
    tstring m_target_name;
};

}  // namespace tdl
