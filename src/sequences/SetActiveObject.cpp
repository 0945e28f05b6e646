/*
 * Applies one flag to the whole object list within a single frame; references that do not resolve
 * are skipped, and the wait comes after the last object.
 */
#include "sequences/SetActiveObject.h"

#include "engine/assets/FieldList.h"
#include "sequences/SequenceRegistry.h"

void SetActiveObject::Reflect(engine::FieldList<SetActiveObject>& f)
{
    f.Field("_objects", &SetActiveObject::_objects).Field("_setActive", &SetActiveObject::_setActive);
}

engine::Routine SetActiveObject::Do()
{
    for (const auto& object : _objects) {
        if (object) object->SetActive(_setActive);
    }
    co_await engine::NextFrame{};
}

THRONG_REGISTER_SEQUENCE(SetActiveObject)
