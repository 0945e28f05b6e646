/*
 * A sequence step that removes one referenced object.
 */
#include "sequences/DestroySceneObject.h"

#include "engine/assets/FieldList.h"
#include "sequences/SequenceRegistry.h"

void DestroySceneObject::Reflect(engine::FieldList<DestroySceneObject>& f)
{
    f.Field("_gameObject", &DestroySceneObject::_gameObject);
}

engine::Routine DestroySceneObject::Do()
{
    if (_gameObject) engine::Object::Destroy(_gameObject.Get());
    // Waiting past the end of this frame lets the next step start with the object gone.
    co_await engine::NextFrame{};
}

THRONG_REGISTER_SEQUENCE(DestroySceneObject)
