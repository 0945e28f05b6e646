#include "engine/core/Object.h"

#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

namespace engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
}

Object::Object() : _life(new LifeBlock{this, 0}), _instanceId(g_nextInstanceId++) {}

Object::~Object()
{
    _life->object = nullptr;
    if (_life->refs == 0) delete _life;
}

void Object::Destroy(Object* object, float delay)
{
    if (object == nullptr) return;
    if (World* world = World::Current()) WorldInternal::Lifecycle(*world).RequestDestroy(object, delay);
}

}  // namespace engine
