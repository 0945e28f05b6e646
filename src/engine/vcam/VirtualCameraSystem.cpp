/*
 * Keeps the enabled virtual cameras and brains, which join and leave through Add and Remove, and
 * drives them once per frame. The live camera computes its output first and the brains copy it
 * afterwards, so they do not lag a frame behind.
 */
#include "engine/vcam/VirtualCameraSystem.h"

#include "engine/core/World.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {

VirtualCameraSystem* VirtualCameraSystem::Current()
{
    World* w = World::Current();
    return w ? &w->GetOrAddSystem<VirtualCameraSystem>() : nullptr;
}

VirtualCameraSystem* VirtualCameraSystem::Find()
{
    World* w = World::Current();
    return w ? w->GetSystem<VirtualCameraSystem>() : nullptr;
}

VirtualCamera* VirtualCameraSystem::LiveCamera() const
{
    VirtualCamera* live = nullptr;
    for (VirtualCamera* c : _cameras.Items()) {
        // The >= lets a later item win a tie: with priorities 10, 20, 20 the third is live.
        if (live == nullptr || c->GetPriority() >= live->GetPriority()) live = c;
    }
    return live;
}

void VirtualCameraSystem::OnLateFrame(float deltaTime)
{
    VirtualCamera* live = LiveCamera();
    if (live == nullptr) return;
    live->UpdateCamera(deltaTime);
    for (CameraBrain* brain : _brains.Items()) brain->Place(*live);
}

// Removal goes by the slot stored in the component, so the slot must stay untouched while it is
// listed.
void VirtualCameraSystem::Add(VirtualCamera* camera) { _cameras.Add(camera, camera->_slot); }
void VirtualCameraSystem::Remove(VirtualCamera* camera) { _cameras.Remove(camera->_slot); }
void VirtualCameraSystem::Add(CameraBrain* brain) { _brains.Add(brain, brain->_slot); }
void VirtualCameraSystem::Remove(CameraBrain* brain) { _brains.Remove(brain->_slot); }

}  // namespace engine
