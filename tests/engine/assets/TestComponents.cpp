/*
 * Ties Probe's members to their JSON keys and registers the class under the type name that the
 * test files use. The two members written in Awake are left out, so loading can't set them.
 */
#include "TestComponents.h"

#include "engine/assets/FieldList.h"

void Probe::Reflect(engine::FieldList<Probe>& f)
{
    f.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("mode", &Probe::mode)
        .Field("offset", &Probe::offset)
        .Field("turn", &Probe::turn)
        .Field("color", &Probe::color)
        .Field("list", &Probe::list)
        .Field("target", &Probe::target)
        .Field("other", &Probe::other)
        .Field("anchor", &Probe::anchor)
        .Field("points", &Probe::points)
        .Field("spawn", &Probe::spawn)
        .Field("ranged", &Probe::ranged, {0, 10});
}

THRONG_REGISTER_COMPONENT(Probe, "Probe")
