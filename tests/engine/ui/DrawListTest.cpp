/*
 * Builds UIDrawLists from small canvas scenes and checks which graphics come out, in what order,
 * and with what rects, colours and fills. A list is a snapshot: Build reads the scene as it
 * stands, so the tests change components or the screen and call Build again before looking. Rects
 * are in screen pixels with y growing upward, and the scene's centre starts at 540,960.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"

using namespace engine;

namespace {

// Names in list order, which runs from the bottom graphic to the top one.
std::vector<std::string> Names(const UIDrawList& list)
{
    std::vector<std::string> out;
    for (const auto& item : list.Items()) out.push_back(item.graphic->GetGameObject()->GetName());
    return out;
}

}  // namespace

TEST(UIDrawList, CanvasesInSortOrderThenGraphicsInHierarchyOrder)
{
    UiScene ui;
    ui.canvas->SetSortOrder(5);
    GameObject* panel = ui.AddBox("Panel", nullptr, {0, 0}, {400, 400});
    panel->AddComponent<Image>();
    ui.AddBox("Title", panel, {0, 100}, {300, 80})->AddComponent<Text>()->SetText("LEVEL 1");
    ui.AddBox("Icon", panel, {0, -100}, {80, 80})->AddComponent<Image>();
    // Two ways to drop out, an inactive object and a disabled component; neither name may appear
    // below.
    ui.AddBox("Hidden", panel, {0, 0}, {10, 10})->AddComponent<Image>()->GetGameObject()->SetActive(false);
    ui.AddBox("Off", panel, {0, 0}, {10, 10})->AddComponent<Image>()->SetEnabled(false);
    ui.AddBox("Next", nullptr, {0, 0}, {10, 10})->AddComponent<Image>();
    auto* hud = GameObject::Create("Hud");
    hud->AddComponent<Canvas>();  // sort order 0: under the first canvas
    ui.AddRect("Bar", hud, {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1.0f})->AddComponent<Image>();

    UIDrawList list;
    list.Build();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Bar", "Panel", "Title", "Icon", "Next"}));
    const auto& title = list.Items()[2];
    EXPECT_EQ(title.kind, UIDrawList::Kind::Text);
    // The centre 540,960 moved up 100, less half of 300x80: x is 540 - 150, y is 960 + 100 - 40.
    EXPECT_EQ(title.rect, (Rect{390, 1020, 300, 80}));
    EXPECT_EQ(list.Items()[1].canvasSortOrder, 5);

    // Half-size screen: rects, font size and corner radius scale with the canvas.
    ui.world.GetInput().SetScreenSize(540, 960);
    // Set through title before the next Build, which refills the list that title refers into. At
    // scale 0.5 the font size 40 becomes 20 and the radius 12 becomes 6.
    title.graphic->GetGameObject()->GetComponent<Text>()->SetFontSize(40);
    list.Items()[3].graphic->GetGameObject()->GetComponent<Image>()->SetCornerRadius(12);
    list.Build();
    EXPECT_EQ(list.Items()[2].rect, (Rect{195, 510, 150, 40}));
    EXPECT_FLOAT_EQ(list.Items()[2].fontSize, 20.0f);
    EXPECT_FLOAT_EQ(list.Items()[3].cornerRadius, 6.0f);

    // One canvas goes by its inactive object, the other by its disabled component.
    hud->SetActive(false);
    ui.canvas->SetEnabled(false);
    list.Build();
    EXPECT_TRUE(list.Items().empty());
}

TEST(UIDrawList, CanvasGroupAlphasMultiplyDownTheHierarchy)
{
    UiScene ui;
    GameObject* outer = ui.AddBox("Outer", nullptr, {0, 0}, {400, 400});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = ui.AddBox("Inner", outer, {0, 0}, {200, 200});
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    auto* image = inner->AddComponent<Image>();
    image->SetColor({1, 0, 0, 0.8f});
    auto* label = ui.AddBox("Label", inner, {0, 0}, {200, 50})->AddComponent<Text>();
    label->SetColor({1, 1, 1, 0.5f});
    label->SetText("a<color=#00FF00>b</color>");

    UIDrawList list;
    list.Build();
    // Outer has a group but no graphic, so only Inner's image and the label are listed.
    ASSERT_EQ(list.Items().size(), 2u);
    // The two groups give 0.5 * 0.5. The image's own 0.8 then makes 0.2 and the label's 0.5 makes
    // 0.125; red stays 1, as only alpha fades.
    EXPECT_FLOAT_EQ(list.Items()[0].groupAlpha, 0.25f);
    EXPECT_FLOAT_EQ(list.Items()[0].color.a, 0.2f);
    EXPECT_FLOAT_EQ(list.Items()[0].color.r, 1.0f);
    const auto runs = list.Runs(list.Items()[1]);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FLOAT_EQ(runs[0].color.a, 0.125f);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(runs[1].color.g, 1.0f);
    EXPECT_FLOAT_EQ(runs[1].color.a, 0.125f);  // tag colour, faded like the rest

    innerGroup->SetIgnoreParentGroups(true);
    list.Build();
    EXPECT_FLOAT_EQ(list.Items()[0].groupAlpha, 0.5f);
    innerGroup->SetIgnoreParentGroups(false);
    outer->GetComponent<CanvasGroup>()->SetAlpha(0.0f);  // invisible graphics are left out
    list.Build();
    EXPECT_TRUE(list.Items().empty());
}

TEST(UIDrawList, FillAmountClampsAndCutsLinearFills)
{
    UiScene ui;
    auto* bar = ui.AddRect("Bar", nullptr, {0, 0}, {0, 0}, {100, 100}, {400, 40}, {0, 0})->AddComponent<Image>();
    bar->SetType(Image::Type::Filled);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float set, read;
    } rows[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {nan, 0.0f}, {1.0f, 1.0f}};
    // NaN must read back as 0. Had it been stored, the comparison would fail, since NaN equals
    // nothing.
    for (const auto& r : rows) {
        bar->SetFillAmount(r.set);
        EXPECT_EQ(bar->GetFillAmount(), r.read) << r.set;
    }

    UIDrawList list;
    bar->SetFillAmount(0.25f);
    list.Build();
    // A quarter of 400 is 100, cut from the left end; rect keeps the full size.
    EXPECT_EQ(list.Items()[0].fillRect, (Rect{100, 100, 100, 40}));
    EXPECT_EQ(list.Items()[0].rect, (Rect{100, 100, 400, 40}));
    // Origin 1 keeps the right end: x is 100 + 400 - 100 = 400.
    bar->SetFillOrigin(1);
    list.Build();
    EXPECT_EQ(list.Items()[0].fillRect, (Rect{400, 100, 100, 40}));
    // Vertical cuts the height instead, 0.25 * 40 = 10, from the bottom with origin 0.
    bar->SetFillMethod(Image::FillMethod::Vertical);
    bar->SetFillOrigin(0);
    list.Build();
    EXPECT_EQ(list.Items()[0].fillRect, (Rect{100, 100, 400, 10}));
    // The fill amount is still 0.25, but a Simple image ignores it.
    bar->SetType(Image::Type::Simple);
    list.Build();
    EXPECT_EQ(list.Items()[0].fillRect, list.Items()[0].rect);
}
