#include "app/ShopBot.h"

#include "engine/assets/Assets.h"
#include "game/GameEvents.h"
#include "ui/shop/EconomySettings.h"
#include "ui/shop/Shop.h"

namespace throng {

ShopBot::ShopBot()
{
    // The restart event comes before the scene reload, whose game manager spawns the crowd.
    _restart = GameEvents::OnRestartGame.Subscribe([this] { Shop(); });
}

void ShopBot::Shop()
{
    if (auto economy = engine::Assets::Load<EconomySettings>("settings/economy.json")) {
        _bought += ::Shop::BuyAffordable(*economy);
    }
}

}  // namespace throng
