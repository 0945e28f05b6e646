#include "ui/shop/CoinBalance.h"

#include <string>

#include "engine/assets/FieldList.h"
#include "saves/Saves.h"

using Modules::Saves::Saves;

void CoinBalance::Reflect(engine::FieldList<CoinBalance>& f) { f.Field("_amount", &CoinBalance::_amount); }

void CoinBalance::OnEnable()
{
    Saves::SoftCurrency().OnChanged.Add(this, &CoinBalance::Show);
    Show(Saves::SoftCurrency().Value());
}

void CoinBalance::OnDisable() { Saves::SoftCurrency().OnChanged.Remove(this, &CoinBalance::Show); }

void CoinBalance::Show(int coins)
{
    if (_amount) _amount->SetText(std::to_string(coins));
}

THRONG_REGISTER_COMPONENT(CoinBalance, "CoinBalance")
