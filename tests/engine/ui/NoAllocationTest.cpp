// The UI's per-frame work (pointer routing, raycasts, draw list) must reuse its storage.
// This file replaces operator new for the whole test_engine_ui executable; it only counts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIDrawList.h"
#include "support/CountingNew.h"

using namespace engine;

namespace {

class DragCounter : public Component, public IDragHandler {
public:
    int drags = 0;
    void OnDrag(const PointerEventData&) override { ++drags; }
};

}  // namespace

TEST(UiSteadyState, RoutingAndDrawingDoNotAllocate)
{
    UiScene ui;
    GameObject* panel = ui.AddRect("Panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.8f);
    panel->AddComponent<Image>();
    auto* drag = panel->AddComponent<DragCounter>();
    GameObject* buttonObject = ui.AddBox("Button", panel, {0, -400}, {300, 120});
    buttonObject->AddComponent<Image>();
    int clicks = 0;
    buttonObject->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    ui.AddBox("Label", buttonObject, {0, 0}, {300, 120})->AddComponent<Text>()->SetText("<color=#FFFFFF>7</color> MB");
    GameObject* toggleObject = ui.AddBox("Toggle", panel, {0, 400}, {100, 100});
    toggleObject->AddComponent<Image>();
    toggleObject->AddComponent<Toggle>();
    UIDrawList list;

    // One cycle: tap the button, tap the toggle, drag across the panel.
    auto cycle = [&] {
        ui.Tap({540, 560});
        ui.Tap({540, 1360});
        ui.Down({200, 960});
        for (int i = 1; i <= 5; ++i) {
            ui.MoveTo({200.0f + 40.0f * static_cast<float>(i), 960});
            list.Build();
        }
        ui.Up();
        list.Build();
    };
    cycle();
    cycle();  // warm-up: vectors reach their size
    const long long before = counting_new::allocations.load();
    for (int i = 0; i < 10; ++i) cycle();
    EXPECT_EQ(counting_new::allocations.load() - before, 0);
    EXPECT_EQ(clicks, 12);
    EXPECT_EQ(drag->drags, 60);
    EXPECT_FALSE(list.Items().empty());
}
