/*
 * Shows one shop row, either an upgrade or a colour scheme, and handles its press. While enabled
 * it is subscribed to the five saved values a row can depend on. Refresh derives the texts, the
 * colour and whether the button can be pressed from the economy asset and the Shop queries, and
 * OnClick leaves the decision to buy to Shop before refreshing.
 */
#include "ui/shop/ShopItem.h"

#include <array>
#include <string>

#include "engine/assets/FieldList.h"
#include "saves/Saves.h"
#include "ui/manager/ClickBinding.h"
#include "ui/shop/Shop.h"

using Modules::Saves::Saves;

void ShopItem::Reflect(engine::FieldList<ShopItem>& f)
{
    f.Field("_economy", &ShopItem::_economy)
        .Field("_item", &ShopItem::_item)
        .Field("_scheme", &ShopItem::_scheme)
        .Field("_button", &ShopItem::_button)
        .Field("_background", &ShopItem::_background)
        .Field("_levelText", &ShopItem::_levelText)
        .Field("_priceText", &ShopItem::_priceText)
        .Field("_swatch", &ShopItem::_swatch)
        .Field("_color", &ShopItem::_color)
        .Field("_greyColor", &ShopItem::_greyColor)
        .Field("_chosenColor", &ShopItem::_chosenColor);
}

namespace {
// Every value a row shows: a purchase anywhere in the shop may change what this row can pay.
// Looked up on each call: tests build the saved values again between cases.
std::array<Modules::Saves::PrefsInt*, 5> Watched()
{
    return {&Saves::SoftCurrency(), &Saves::UpgradeStartingCrowd(), &Saves::UpgradeIncome(), &Saves::CrowdColorsOwned(),
            &Saves::CrowdColor()};
}
}  // namespace

void ShopItem::OnEnable()
{
    // The subscriptions are kept in one list, so OnDisable ends them all by clearing it.
    for (Modules::Saves::PrefsInt* v : Watched()) _changed.push_back(v->OnChanged.Subscribe(this, &ShopItem::OnValueChanged));
    Refresh();
}

void ShopItem::OnDisable()
{
    _changed.clear();
}

void ShopItem::Refresh()
{
    // Without an economy asset the row keeps its authored look.
    if (!_economy) return;
    const EconomySettings& settings = *_economy;
    const int coins = Saves::SoftCurrency().Value();
    std::string level;
    std::string price;
    bool pressable = true;
    bool chosen = false;
    if (_item == ShopItemKind::ColorScheme) {
        // Checked before any lookup by index, since the scheme accessors use at(), which throws
        // when out of range.
        const bool known = _scheme >= 0 && _scheme < settings.SchemeCount();
        const bool owned = known && Shop::OwnsScheme(settings, _scheme);
        chosen = owned && Shop::ChosenScheme(settings) == _scheme;
        level = known ? settings.SchemeName(_scheme) : "?";
        if (!known) {
            price = "-";
            pressable = false;
        } else if (chosen) {
            price = "IN USE";
            pressable = false;
        } else if (owned) {
            price = "USE";
        } else {
            price = std::to_string(settings.SchemePrice(_scheme));
        }
        // Grey means for sale but too dear: a scheme priced 100 is greyed at 60 coins, while an
        // owned one never is, whatever the balance.
        _greyed = known && !owned && coins < settings.SchemePrice(_scheme);
        if (_swatch && known) _swatch->SetColor(settings.SchemeBody(_scheme));
    } else {
        const Upgrade upgrade = _item == ShopItemKind::StartingCrowd ? Upgrade::StartingCrowd : Upgrade::Income;
        const int current = Shop::Level(settings, upgrade);
        const int next = settings.NextPrice(upgrade, current);
        level = "LV " + std::to_string(current) + "/" + std::to_string(settings.MaxLevel(upgrade));
        // No next level means the top is reached, for example "LV 5/5". The row is then not
        // pressable, but not greyed either, since coins are not what is missing.
        if (next < 0) {
            price = "MAX";
            pressable = false;
            _greyed = false;
        } else {
            price = std::to_string(next);
            _greyed = coins < next;
        }
    }
    // Adds the unaffordable case to those already ruled out above: unknown, in use or at the
    // maximum.
    if (_greyed) pressable = false;
    if (_levelText) _levelText->SetText(level);
    if (_priceText) _priceText->SetText(price);
    if (_button) _button->SetInteractable(pressable);
    // A chosen scheme is owned and so never greyed; the two special colours do not compete.
    if (_background) _background->SetColor(_greyed ? _greyColor : chosen ? _chosenColor : _color);
}

void ShopItem::OnClick()
{
    if (!_economy) return;
    const EconomySettings& settings = *_economy;
    switch (_item) {
    // The result is not needed: a refused purchase changes nothing, and Refresh shows whatever
    // state follows.
    case ShopItemKind::StartingCrowd: Shop::Buy(settings, Upgrade::StartingCrowd); break;
    case ShopItemKind::Income: Shop::Buy(settings, Upgrade::Income); break;
    case ShopItemKind::ColorScheme:
        // An owned scheme is only chosen, at no cost; buying one chooses it as well.
        if (Shop::OwnsScheme(settings, _scheme)) {
            Shop::ChooseScheme(settings, _scheme);
        } else {
            Shop::BuyScheme(settings, _scheme);
        }
        break;
    }
    Refresh();
}

THRONG_REGISTER_COMPONENT(ShopItem, "ShopItem")
THRONG_REGISTER_CLICK(ShopItem, OnClick, "ShopItem.OnClick")
