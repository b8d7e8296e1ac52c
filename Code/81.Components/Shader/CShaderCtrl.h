#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "81.Components/Component.h"

namespace tdl {

class NShader;

// The object shaders drawn over one object, in draw order: advanced by the frame's update
// delta (none while the owner is paused), dropped once they report their end. Copies of the
// component (new script lines) share the shaders themselves.
class CShaderCtrl : public CComponent {
public:
    using OnFinish = std::function<void()>;

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CShaderCtrl>(*this); }
    void SaveToData(pugi::xml_node& components) const override;
    void Update() override;

    // The list becomes this one shader, with `onFinish` run at the first end; the shaders
    // dropped release the parsers waiting for them. False ("[SetShader] shader is null!")
    // for none, changing nothing.
    bool SetShader(const std::shared_ptr<NShader>& shader, OnFinish onFinish = {});
    // Appends the shader; false as SetShader for none.
    bool AddShader(const std::shared_ptr<NShader>& shader);
    // Empties the list; the shaders dropped release the parsers waiting for them.
    void ClearShaders();

    // The listed shaders that have a program, in order.
    std::vector<NShader*> GetShadersToRender() const;
    const std::vector<std::shared_ptr<NShader>>& GetShaders() const { return _shaders; }

    // A control holding the shaders made from the saved element's children; null, after a
    // failed check, for an element of another name.
    static std::unique_ptr<CShaderCtrl> CreateFromData(const pugi::xml_node& component_node);

private:
    // Empties the list; the shaders but `kept` release their waiting parsers.
    void DropAll(const NShader* kept = nullptr);
    float CurrentDelta() const;

    std::vector<std::shared_ptr<NShader>> _shaders;
    OnFinish _on_finish;
};

}  // namespace tdl
