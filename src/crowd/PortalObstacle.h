#pragma once

#include <string>
#include <vector>

#include "crowd/ColliderRef.h"
#include "crowd/ISubjects.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

/// A gate. A "+" gate adds _addPlayer new members, an "x" gate multiplies the live crowd by
/// _addPlayer. Used once: the first member to enter it fires it, then it switches off. The
/// new members appear on the next frame around the member that touched it.
class PortalObstacle final : public engine::Component, public ISubjects {
    THRONG_COMPONENT(PortalObstacle)
public:
    /// Applies the gate (see the class comment); the leader flashes even when it adds nothing.
    void TakeSubject(engine::Transform* takeObject, engine::Transform* folowTarget) override;
    /// A used gate stays used.
    void Restart() override {}

    /// "+N" or "xN".
    static std::string Label(bool isPlus, int addPlayer);

    bool IsPlus() const { return _isPlus; }
    void IsPlus(bool value) { _isPlus = value; }
    int AddPlayer() const { return _addPlayer; }
    void AddPlayer(int value) { _addPlayer = value; }

    void Start() override;

private:
    std::vector<ColliderRef> _triggetCOllider;
    engine::Ref<engine::GameObject> _fxPortal;
    bool _isPlus = true;
    int _addPlayer = 1;
    engine::Ref<engine::TextMesh> _text;
};
