#include <gtest/gtest.h>

#include "UiTestSupport.h"

using namespace engine;

namespace {

void ExpectRect(const Rect& r, const Rect& expected, const char* what)
{
    EXPECT_NEAR(r.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, expected.height, 1e-3f) << what;
}

struct LayoutCase {
    int width, height;
    float match;
    Rect panel, bar, badge, side;
};

}  // namespace

// One layout at several screens: a full-screen panel, a bar stretched across the top with
// side margins, a badge pivoted at its lower-left corner inside the bar, and a side panel
// stretched over the left half whose pivot sits off-centre.
TEST(RectLayout, AnchorsStretchAndPivotPlaceAtAnyScreenSize)
{
    const LayoutCase cases[] = {
        // The reference screen: canvas units are pixels.
        {1080, 1920, 0.0f, {0, 0, 1080, 1920}, {50, 1670, 980, 200}, {550, 1790, 100, 50}, {10, 0, 520, 1880}},
        // Half the size: everything halves.
        {540, 960, 0.0f, {0, 0, 540, 960}, {25, 835, 490, 100}, {275, 895, 50, 25}, {5, 0, 260, 940}},
        // A taller phone matched on width: scale 1, the top bar follows the top edge.
        {1080, 2400, 0.0f, {0, 0, 1080, 2400}, {50, 2150, 980, 200}, {550, 2270, 100, 50}, {10, 0, 520, 2360}},
        // The same phone matched on height: scale 1.25, canvas 864 units wide.
        {1080, 2400, 1.0f, {0, 0, 1080, 2400}, {62.5f, 2087.5f, 955, 250}, {552.5f, 2237.5f, 125, 62.5f},
         {12.5f, 0, 515, 2350}},
    };
    for (const LayoutCase& c : cases) {
        UiScene ui;
        ui.world.GetInput().SetScreenSize(c.width, c.height);
        ui.canvas->SetMatchWidthOrHeight(c.match);
        GameObject* panel = ui.AddRect("Panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        GameObject* bar = ui.AddRect("Bar", panel, {0, 1}, {1, 1}, {0, -50}, {-100, 200}, {0.5f, 1.0f});
        GameObject* badge = ui.AddRect("Badge", bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {0, 0});
        GameObject* side = ui.AddRect("Side", panel, {0, 0}, {0.5f, 1}, {10, 0}, {-20, -40}, {0, 0});
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        ExpectRect(panel->GetComponent<RectTransform>()->GetScreenRect(), c.panel, ("panel " + at).c_str());
        ExpectRect(bar->GetComponent<RectTransform>()->GetScreenRect(), c.bar, ("bar " + at).c_str());
        ExpectRect(badge->GetComponent<RectTransform>()->GetScreenRect(), c.badge, ("badge " + at).c_str());
        ExpectRect(side->GetComponent<RectTransform>()->GetScreenRect(), c.side, ("side " + at).c_str());
    }
}

TEST(RectLayout, ScaleFactorMatchesWidthHeightOrTheirLogBlend)
{
    UiScene ui;
    struct Row {
        int w, h;
        float match, scale;
    } rows[] = {
        {1080, 1920, 0.0f, 1.0f}, {540, 960, 1.0f, 0.5f},  {1080, 960, 0.0f, 1.0f},
        {1080, 960, 1.0f, 0.5f},  {2160, 960, 0.5f, 1.0f},  // twice as wide, half as tall
        {540, 960, -3.0f, 0.5f},  // out-of-range match clamps
    };
    for (const Row& r : rows) {
        ui.world.GetInput().SetScreenSize(r.w, r.h);
        ui.canvas->SetMatchWidthOrHeight(r.match);
        EXPECT_NEAR(ui.canvas->GetScaleFactor(), r.scale, 1e-5f) << r.w << "x" << r.h << " match " << r.match;
    }
    ui.canvas->SetReferenceResolution({0, 1920});
    EXPECT_EQ(ui.canvas->GetScaleFactor(), 1.0f);
}

TEST(RectLayout, AnExpandingCanvasKeepsTheWholeReferenceOnAnyScreen)
{
    // Upright screens match the width as before; a landscape window or a squarer tablet
    // matches the height, so an upright layout is never cut or crowded vertically.
    UiScene ui;
    ui.canvas->SetExpand(true);
    struct Row {
        int w, h;
        float scale;
    } rows[] = {{1080, 1920, 1.0f}, {540, 960, 0.5f}, {1080, 2400, 1.0f}, {960, 540, 0.28125f}, {1536, 2048, 2048.0f / 1920.0f}};
    for (const Row& r : rows) {
        ui.world.GetInput().SetScreenSize(r.w, r.h);
        for (const float match : {0.0f, 1.0f}) {
            ui.canvas->SetMatchWidthOrHeight(match);
            EXPECT_NEAR(ui.canvas->GetScaleFactor(), r.scale, 1e-5f) << r.w << "x" << r.h << " match " << match;
        }
        const float s = ui.canvas->GetScaleFactor();
        EXPECT_LE(1080.0f * s, static_cast<float>(r.w) + 0.01f);
        EXPECT_LE(1920.0f * s, static_cast<float>(r.h) + 0.01f);
    }
}

TEST(RectLayout, LocalScaleScalesAboutThePivotAndReachesChildren)
{
    UiScene ui;
    GameObject* box = ui.AddRect("Box", nullptr, {0, 0}, {0, 0}, {100, 200}, {100, 50}, {0, 0});
    GameObject* inner = ui.AddRect("Inner", box, {1, 1}, {1, 1}, {0, 0}, {10, 10}, {1, 1});
    box->GetTransform()->SetLocalScale({2, 2, 1});
    ExpectRect(box->GetComponent<RectTransform>()->GetScreenRect(), {100, 200, 200, 100}, "box");
    ExpectRect(inner->GetComponent<RectTransform>()->GetScreenRect(), {280, 280, 20, 20}, "inner");
}

TEST(RectLayout, PivotScreenPositionRoundTripsAndFollowsTheScreen)
{
    UiScene ui;
    ui.world.GetInput().SetScreenSize(540, 960);
    GameObject* bar = ui.AddRect("Bar", nullptr, {0, 1}, {1, 1}, {0, -50}, {-100, 200}, {0.5f, 1.0f});
    GameObject* widget = ui.AddBox("Widget", bar, {0, 0}, {80, 80});
    auto* rt = widget->GetComponent<RectTransform>();
    rt->SetPivotScreenPosition({300, 400});
    EXPECT_NEAR(rt->GetPivotScreenPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(rt->GetPivotScreenPosition().y, 400.0f, 1e-3f);
    ExpectRect(rt->GetScreenRect(), {280, 380, 40, 40}, "widget at half size");
    // The anchored position is in canvas units: on the reference screen it lands at twice.
    ui.world.GetInput().SetScreenSize(1080, 1920);
    EXPECT_NEAR(rt->GetPivotScreenPosition().x, 600.0f, 1e-3f);
    EXPECT_NEAR(rt->GetPivotScreenPosition().y, 800.0f, 1e-3f);
}

TEST(RectLayout, PlainObjectsPassTheirParentsRectThrough)
{
    UiScene ui;
    GameObject* panel = ui.AddBox("Panel", nullptr, {0, 0}, {400, 400});
    GameObject* group = GameObject::Create("Group", panel->GetTransform());  // no RectTransform
    GameObject* fill = ui.AddRect("Fill", group, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0});
    ExpectRect(fill->GetComponent<RectTransform>()->GetScreenRect(), {340, 760, 400, 200}, "fill");
}
