#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/shop/EconomySettings.h"

/// What a row of the shop sells.
enum class ShopItemKind : int {
    StartingCrowd = 0,
    Income = 1,
    ColorScheme = 2,
};

template <> struct engine::EnumTraits<ShopItemKind> {
    static std::span<const engine::EnumName<ShopItemKind>> Names()
    {
        static const engine::EnumName<ShopItemKind> names[] = {
            {ShopItemKind::StartingCrowd, "StartingCrowd"},
            {ShopItemKind::Income, "Income"},
            {ShopItemKind::ColorScheme, "ColorScheme"},
        };
        return names;
    }
};

/// One row of the shop: shows the item's level (or whether a scheme is owned and chosen)
/// and its next price, greys itself out when the balance cannot pay, and buys (or
/// chooses an owned scheme) when pressed. Follows the balance while enabled.
class ShopItem final : public engine::Component {
    THRONG_COMPONENT(ShopItem)
public:
    /// The press: buys the next level or the scheme, or chooses an owned scheme.
    void OnClick();
    /// True while the balance cannot pay the next price (the row is grey and not pressable).
    bool IsGreyed() const { return _greyed; }
    /// Rewrites the row from the stored values.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnValueChanged(int) { Refresh(); }

    std::shared_ptr<EconomySettings> _economy;
    ShopItemKind _item = ShopItemKind::StartingCrowd;
    int _scheme = 0;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _background;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Text> _priceText;
    engine::Ref<engine::Image> _swatch;
    engine::Color _color = engine::Color::White();
    engine::Color _greyColor = engine::Color::Gray();
    engine::Color _chosenColor = engine::Color::White();
    bool _greyed = false;
    std::vector<engine::Subscription> _changed;  // to each watched value while enabled
};
