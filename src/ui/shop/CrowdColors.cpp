/*
 * Recolours a renderer once, in Awake, with the scheme the shop rules report as chosen; a later
 * choice does not repaint members already awake.
 */
#include "ui/shop/CrowdColors.h"

#include "engine/assets/FieldList.h"
#include "ui/shop/Shop.h"

void CrowdColors::Reflect(engine::FieldList<CrowdColors>& f)
{
    f.Field("_economy", &CrowdColors::_economy).Field("_renderer", &CrowdColors::_renderer);
}

void CrowdColors::Awake()
{
    if (!_economy || !_renderer) return;
    // ChosenScheme repairs stored values first, so this read may also write.
    const int scheme = Shop::ChosenScheme(*_economy);
    // Scheme 0 is the template's own look: leave it as authored.
    if (scheme <= 0 || scheme >= _economy->SchemeCount()) return;
    _renderer->SetBodyColor(_economy->SchemeBody(scheme));
    _renderer->SetAccentColor(_economy->SchemeAccent(scheme));
}

THRONG_REGISTER_COMPONENT(CrowdColors, "CrowdColors")
