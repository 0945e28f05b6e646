/*
 * Lists a road piece's two side transforms under their field names.
 */
#include "crowd/Road.h"

#include "engine/assets/FieldList.h"

void Road::Reflect(engine::FieldList<Road>& f)
{
    f.Field("roadSide1", &Road::roadSide1).Field("roadSide2", &Road::roadSide2);
}

THRONG_REGISTER_COMPONENT(Road, "Road")
