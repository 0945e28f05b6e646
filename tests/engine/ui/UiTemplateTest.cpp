/*
 * Loads UI prefabs from JSON and checks what comes out. The first test parses a full win screen,
 * instantiates it into a scene and reads the components back, then builds a draw list and taps the
 * controls to show that the loaded objects work together. The second feeds well-formed JSON with
 * unacceptable values and expects no prefab, with the reasons collected in the LoadContext.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiTestSupport.h"
#include "engine/assets/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIEventSystem.h"

using namespace engine;

namespace {

// A win screen as a designer would write it, using every UI type's fields.
const char* WIN_SCREEN = R"({
  "name": "WinCanvas",
  "components": [{"type": "Canvas", "sortOrder": 2, "referenceResolution": [540, 960], "matchWidthOrHeight": 1},
                 {"type": "CanvasGroup", "alpha": 0.5, "interactable": true, "blocksRaycasts": true,
                  "ignoreParentGroups": false}],
  "children": [
    {"name": "Coins", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -20], "sizeDelta": [-40, 60]},
      {"type": "Text", "text": "<color=#FFD700>10</color>", "fontSize": 48, "alignment": "MiddleCenter",
       "color": "#FFFFFF", "richText": true, "raycastTarget": false}]},
    {"name": "Bar", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 20]},
      {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 2.0,
       "fillClockwise": false, "sprite": "bar", "cornerRadius": 4, "color": "#FF800080"}]},
    {"name": "Bonus", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [200, 80]},
      {"type": "Image"}, {"type": "Button", "interactable": true}]},
    {"name": "Options", "components": [{"type": "ToggleGroup", "allowSwitchOff": true}], "children": [
      {"name": "Sound", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [80, 80]},
        {"type": "Image"},
        {"type": "Toggle", "isOn": true, "group": "Options", "graphic": "Options/Sound/Check", "interactable": true}],
       "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
    ]}
  ]
})";

}  // namespace

TEST(UiTemplate, EveryUiFieldLoadsFromJson)
{
    UiScene ui;  // its own canvas stays at sort order 0, below the loaded one
    // The scale factor, pixel rects and tap points below are all worked out for this screen size.
    ui.world.GetInput().SetScreenSize(1080, 1920);
    LoadContext ctx("win.json");
    auto prefab = Prefab::FromJson(nlohmann::json::parse(WIN_SCREEN), ctx);
    // ctx gathers the loader's messages, so a refused template prints its reasons here, before the
    // null prefab could be dereferenced.
    ASSERT_TRUE(prefab) << ctx.ErrorText();
    GameObject* root = Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    Transform* t = root->GetTransform();

    auto* canvas = root->GetComponent<Canvas>();
    EXPECT_EQ(canvas->GetSortOrder(), 2);
    // matchWidthOrHeight 1 scales by height alone: 1920 / 960 = 2.
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(root->GetComponent<CanvasGroup>()->GetAlpha(), 0.5f);

    auto* coins = t->Find("Coins")->GetGameObject()->GetComponent<Text>();
    EXPECT_EQ(coins->PlainText(), "10");
    EXPECT_EQ(coins->GetAlignment(), Text::Alignment::MiddleCenter);
    EXPECT_FALSE(coins->IsRaycastTarget());
    // The canvas is 540 x 960 units. Stretched across it, the width is 540 - 40 = 500, from x =
    // 20. The pivot sits on the top edge, 20 below the canvas top, so the rect spans y 880 to 940.
    // Doubling gives 40, 1760, 1000, 120.
    EXPECT_EQ(coins->GetScreenRect(), (Rect{40, 1760, 1000, 120}));

    auto* bar = t->Find("Bar")->GetGameObject()->GetComponent<Image>();
    EXPECT_EQ(bar->GetType(), Image::Type::Filled);
    EXPECT_EQ(bar->GetFillAmount(), 1.0f);  // 2.0 as authored, clamped
    EXPECT_EQ(bar->GetSprite(), "bar");
    EXPECT_FALSE(bar->GetFillClockwise());
    // The last two hex digits of "#FF800080" are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(bar->GetColor().a, 128.0f / 255.0f, 1e-4f);

    auto* sound = t->Find("Options/Sound")->GetGameObject()->GetComponent<Toggle>();
    auto* group = t->Find("Options")->GetGameObject()->GetComponent<ToggleGroup>();
    // The template names the group and the graphic by their paths below the root, the same paths
    // Find takes here, so the references must resolve to the instantiated components.
    EXPECT_EQ(sound->GetGroup(), group);
    EXPECT_TRUE(group->GetAllowSwitchOff());
    EXPECT_TRUE(sound->IsOn());
    EXPECT_EQ(sound->GetGraphic(), t->Find("Options/Sound/Check")->GetGameObject()->GetComponent<Image>());
    // The check mark's Image is enabled because the toggle was authored with isOn true.
    EXPECT_TRUE(sound->GetGraphic()->IsEnabled());

    // Wired up: the loaded canvas draws above the test's own and its controls answer.
    UIDrawList list;
    list.Build();
    ASSERT_FALSE(list.Items().empty());
    // The scene's own canvas has no graphics and Coins is the first child of the loaded one, so
    // its text leads the list. Its group alpha comes from the CanvasGroup on the root.
    EXPECT_EQ(list.Items()[0].graphic, coins);
    EXPECT_FLOAT_EQ(list.Items()[0].groupAlpha, 0.5f);
    int clicks = 0;
    t->Find("Bonus")->GetGameObject()->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
    ui.Tap({540, 560});  // 200 canvas units below the centre, at scale 2
    EXPECT_EQ(clicks, 1);
    // Sound sits 200 units above the centre: 960 + 200 * 2 = 1360.
    ui.Tap({540, 1360});
    // Sound is the only toggle in its group, so turning it off relies on the allowSwitchOff loaded
    // above.
    EXPECT_FALSE(sound->IsOn());
    EXPECT_FALSE(sound->GetGraphic()->IsEnabled());
}

TEST(UiTemplate, BadValuesAreRefusedWithTheirPath)
{
    LoadContext ctx("bad.json");
    // The JSON itself is well formed, so parse succeeds and the refusal has to come from the
    // prefab loader. "Sliced" is not an accepted image type, and the pivot has one number where
    // two are needed.
    const auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({"name": "X", "components": [
        {"type": "Image", "imageType": "Sliced"}, {"type": "RectTransform", "pivot": [0.5]}]})"),
                                         ctx);
    EXPECT_EQ(prefab, nullptr);
    const std::string errors = ctx.ErrorText();
    // Both components must be reported from a single load: the loader may not stop at the first
    // bad value. The number in the path is the component's index in the array.
    EXPECT_NE(errors.find("/components/0/imageType"), std::string::npos) << errors;
    // The message also has to list the accepted names.
    EXPECT_NE(errors.find("Simple, Filled"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/components/1/pivot"), std::string::npos) << errors;
}
