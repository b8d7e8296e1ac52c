/*
 * Runs the list of shaders that lie over one object. Setting, adding or clearing shaders ends in a
 * call to Update, so a new shader takes its first step at once. Update gives the same delta to all
 * shaders of the list and removes those that return true. The finish callback belongs to the list
 * and not to one shader: the first end uses it up.
 */
#include "81.Components/Shader/CShaderCtrl.h"

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/NState_Abstract.h"
#include "81.Components/Container.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Shader/NShader.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

bool IsPlayablePaused(NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState();
    // GetPlayState gives the effective state, so an owner in a paused group counts as paused even
    // if its own record says playing.
    return state.HasComponent<CPlayable>() && state.GetComponent<CPlayable>().GetPlayState() == PlayState::paused;
}

}  // namespace

float CShaderCtrl::CurrentDelta() const {
    const auto dt = static_cast<float>(CTimeMgr::CurrentUpdateDeltaMs());
    if (_shaders.empty()) return dt;
    // A paused owner holds its effects, judged when the first shader's target can pause.
    NObj* target = _shaders.front()->GetTarget();
    if (!target || !target->GetAbstractState().HasComponent<CPlayable>()) return dt;
    NObj* owner = HasContainer() ? GetContainer()->GetOwnerObj() : nullptr;
    // A pause gives a delta of 0 instead of skipping the shaders, so they still refresh their
    // values while their time stands still.
    return owner && IsPlayablePaused(*owner) ? 0.f : dt;
}

void CShaderCtrl::Update() {
    const float dt = CurrentDelta();
    // A shader's end may change the list (an end that destroys the owner); walk a copy.
    const auto visiting = _shaders;
    for (const auto& shader : visiting) {
        if (!shader->Update(dt)) continue;
        LogOrPrint(fmt::format(L"shader finished: '{}'", shader->GetName()), LOG_INFO);
        if (_on_finish) {
            // Moved out and cleared before the call, so that a callback which sets a new shader
            // with a callback of its own does not have that one wiped afterwards.
            const OnFinish finish = std::move(_on_finish);
            _on_finish = nullptr;
            finish();
        }
        // Erased by value, because the callback may have changed the list; a shader that is
        // already gone is no error.
        std::erase(_shaders, shader);
    }
}

bool CShaderCtrl::SetShader(const std::shared_ptr<NShader>& shader, OnFinish onFinish) {
    if (!shader) {
        LogOrPrint(L"[SetShader] shader is null!", LOG_ERROR);
        return false;
    }
    // The shader may already be in the list. Naming it as kept leaves the parser that waits for it
    // waiting, as the shader goes on running.
    DropAll(shader.get());
    _shaders.push_back(shader);
    // Set before Update, because a fade with duration 0 ends within that first call and must find
    // its callback. An earlier callback is replaced without being run.
    _on_finish = std::move(onFinish);
    Update();
    return true;
}

bool CShaderCtrl::AddShader(const std::shared_ptr<NShader>& shader) {
    if (!shader) {
        LogOrPrint(L"[SetShader] shader is null!", LOG_ERROR);
        return false;
    }
    _shaders.push_back(shader);
    Update();
    return true;
}

void CShaderCtrl::ClearShaders() {
    DropAll();
    Update();
}

void CShaderCtrl::DropAll(const NShader* kept) {
    // The list is emptied before the first release, so a shader is no longer listed when its
    // parser goes on.
    const auto dropped = std::move(_shaders);
    _shaders.clear();
    for (const auto& shader : dropped) {
        if (shader.get() != kept) shader->ReleaseWaitingParser();
    }
}

std::vector<NShader*> CShaderCtrl::GetShadersToRender() const {
    std::vector<NShader*> drawn;
    for (const auto& shader : _shaders) {
        // The pointers do not own the shaders; they hold good as long as the list or another owner
        // keeps them.
        if (shader->GetImpl()) drawn.push_back(shader.get());
    }
    return drawn;
}

}  // namespace tdl
