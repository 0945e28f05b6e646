/*
 * Writes the warning or clears it on each enable, so a change in the store's state shows only at
 * the next one.
 */
#include "ui/screens/StoreWarning.h"

#include "engine/assets/FieldList.h"
#include "engine/prefs/PreferenceStore.h"

void StoreWarning::Reflect(engine::FieldList<StoreWarning>& f) { f.Field("_text", &StoreWarning::_text); }

void StoreWarning::OnEnable()
{
    if (_text) _text->SetText(engine::PreferenceStore::Instance().IsPersistent() ? "" : TEXT);
}

THRONG_REGISTER_COMPONENT(StoreWarning, "StoreWarning")
