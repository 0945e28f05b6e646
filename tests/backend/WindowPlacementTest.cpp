/*
 * Checks how a saved window rectangle is fitted to the displays present, and how a placement
 * survives a trip through the preference store. The first part is a plain table of inputs and
 * results; the second writes to a shared store and so runs on the FreshPrefs fixture. Coordinates
 * grow rightwards and downwards and may be negative.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backend/WindowPlacement.h"
#include "engine/prefs/PreferenceStore.h"
#include "saves/FreshPrefs.h"

using throng::backend::ClampToDisplays;
using throng::backend::ScreenRect;
using throng::backend::WindowPlacement;

namespace {

void ExpectRect(const ScreenRect& r, const ScreenRect& e, const char* name)
{
    EXPECT_EQ(r.x, e.x) << name;
    EXPECT_EQ(r.y, e.y) << name;
    EXPECT_EQ(r.width, e.width) << name;
    EXPECT_EQ(r.height, e.height) << name;
}

}  // namespace

TEST(WindowPlacement, ComesBackOnScreenWhenTheMonitorsChanged)
{
    // A 1920x1080 primary (its panel takes 40 at the top) and a 1280x1024 one to its right.
    const std::vector<ScreenRect> two = {{0, 40, 1920, 1040}, {1920, 0, 1280, 1024}};
    const std::vector<ScreenRect> one = {{0, 40, 1920, 1040}};
    // Centring gives x (1920 - 540) / 2 = 690 and y 40 + (1040 - 960) / 2 = 80. The right edge
    // allows x up to 1920 - 540 = 1380. The straddling window spans x 1700 to 2240, 220 on the
    // first display and 320 on the second, so it moves to x 1920.
    const struct {
        const char* name;
        ScreenRect saved;
        std::vector<ScreenRect> displays;
        ScreenRect expected;
    } rows[] = {
        {"inside stays", {100, 100, 540, 960}, two, {100, 100, 540, 960}},
        {"on the second stays", {2000, 20, 540, 960}, two, {2000, 20, 540, 960}},
        {"second monitor gone: centred on the primary", {2000, 20, 540, 960}, one, {690, 80, 540, 960}},
        {"hanging off the right edge moves in", {1800, 100, 540, 960}, one, {1380, 100, 540, 960}},
        {"title bar above the top comes down", {300, -200, 540, 960}, one, {300, 40, 540, 960}},
        {"taller than the display shrinks to it", {10, 50, 540, 1400}, one, {10, 40, 540, 1040}},
        {"straddling two goes to the one it overlaps most", {1700, 100, 540, 700}, two, {1920, 100, 540, 700}},
        {"no displays known: as saved", {5, 6, 70, 80}, {}, {5, 6, 70, 80}},
    };
    for (const auto& row : rows) ExpectRect(ClampToDisplays(row.saved, row.displays), row.expected, row.name);
}

class StoredPlacement : public FreshPrefs {};

TEST_F(StoredPlacement, RoundTripsAndRefusesNonsense)
{
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    EXPECT_FALSE(WindowPlacement::Load(store).known) << "first start: nothing stored";
    WindowPlacement p;
    p.known = true;
    // A negative x is valid, as a monitor can stand left of the primary one.
    p.rect = {-300, 20, 720, 1280};
    p.fullscreen = true;
    p.Save(store);
    const WindowPlacement back = WindowPlacement::Load(store);
    EXPECT_TRUE(back.known);
    EXPECT_TRUE(back.fullscreen);
    ExpectRect(back.rect, p.rect, "round trip");

    // Only the width is overwritten, so the other stored values are still good and the refusal
    // comes from the size check alone.
    store.SetInt(WindowPlacement::KEY_WIDTH, 3);
    EXPECT_FALSE(WindowPlacement::Load(store).known) << "a 3-point window is no place to restore";
}
