#pragma once

#include <memory>

#include "81.Components/Component.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"

namespace tdl {

class CModelBufferImpl;
class NObj;

// The render buffer of model objects: one loaded model file, shared by every model object
// that shows it and cached by the buffer manager. Never copied. GL thread only.
class CModelBuffer : public CComponent {
public:
    CModelBuffer(std::shared_ptr<CModelBufferImpl> impl, NFilepath path);
    ~CModelBuffer() override;

    // The shared buffer of a model file, which the buffer manager keeps; a file that cannot
    // be loaded gives none and is tried again at the next request. Needs a buffer manager
    // and a current context.
    static std::shared_ptr<CModelBuffer> Shared(const tstring& path);

    // A model buffer is shared, never copied: the copy is none.
    void Clone(std::unique_ptr<CComponent>& out) const override { out.reset(); }

    // Draws the model for the owner's current state; lights act on it when the light mode
    // is on and `lightApply` holds.
    void Render(NObj& owner, bool lightApply);
    // The normalised path of the model file.
    const NFilepath& getFilepath() const { return _path; }
    const std::shared_ptr<CModelBufferImpl>& Impl() const { return _impl; }

private:
    std::shared_ptr<CModelBufferImpl> _impl;
    NFilepath _path;
};

}  // namespace tdl
