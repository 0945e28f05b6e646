/*
 * Keeps a label equal to the stored coin balance by subscribing to its changes while enabled.
 */
#include "ui/shop/CoinBalance.h"

#include <string>

#include "engine/assets/FieldList.h"
#include "saves/Saves.h"

using Modules::Saves::Saves;

void CoinBalance::Reflect(engine::FieldList<CoinBalance>& f) { f.Field("_amount", &CoinBalance::_amount); }

void CoinBalance::OnEnable()
{
    _changed = Saves::SoftCurrency().OnChanged.Subscribe(this, &CoinBalance::Show);
    // Catches up with changes made while this was disabled and had no subscription.
    Show(Saves::SoftCurrency().Value());
}

void CoinBalance::OnDisable() { _changed.Reset(); }

void CoinBalance::Show(int coins)
{
    if (_amount) _amount->SetText(std::to_string(coins));
}

THRONG_REGISTER_COMPONENT(CoinBalance, "CoinBalance")
