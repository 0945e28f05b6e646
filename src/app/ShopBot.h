#pragma once

#include "engine/core/Event.h"

namespace throng {

/// With --autoplay --shop: between runs, as the restart leaves the result screen, buys
/// what the balance pays (the cheapest first), so the next run starts with it and long
/// campaigns show the economy's curve. Prices come from the shipped economy asset.
class ShopBot {
public:
    ShopBot();
    ShopBot(const ShopBot&) = delete;
    ShopBot& operator=(const ShopBot&) = delete;

    /// Purchases made so far.
    int Bought() const { return _bought; }

private:
    void Shop();

    int _bought = 0;
    engine::Subscription _restart;
};

}  // namespace throng
