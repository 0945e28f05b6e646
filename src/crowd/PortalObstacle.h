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
/// A gate may name its partner: the two are a choice, so taking one switches the other off
/// with it (its label dims and it adds nothing). A gate without a partner stands alone.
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

    /// The other gate of the pair, if any.
    PortalObstacle* Partner() const { return _partner.Get(); }
    void Partner(PortalObstacle* partner) { _partner = partner; }
    /// Taken, or switched off because its partner was taken.
    bool IsUsed() const { return _used; }
    /// How many members taking this gate adds to a crowd of n.
    int CountFor(int n) const;

    void Start() override;

private:
    /// The partner was taken: this gate no longer counts, and shows it.
    void SwitchOff();
    void DisableTriggers();

    std::vector<ColliderRef> _triggetCOllider;
    engine::Ref<engine::GameObject> _fxPortal;
    bool _isPlus = true;
    int _addPlayer = 1;
    engine::Ref<engine::TextMesh> _text;
    engine::Ref<PortalObstacle> _partner;
    bool _used = false;
};
