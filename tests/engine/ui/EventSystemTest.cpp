/*
 * Drives the UI event system with scripted pointer input and checks what is hit and which handlers
 * are called. Raycast picks the topmost graphic that counts as a target; presses, drags and clicks
 * then go to the nearest fitting handler at or above the hit object. Pushed input takes effect on
 * the next Tick, so results are checked after it. Most tests share one scene of backdrop, panel,
 * button and overlay, a recorder component logs drags, and the toggle tests build their own scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEventSystem.h"

using namespace engine;

namespace {

// Centre of a 1080x1920 screen; a box at offset 0,0 under the canvas sits here.
constexpr glm::vec2 CENTRE{540, 960};

// Screen: a full-screen backdrop; a centred 400x400 panel holding a 200x100 button with a
// label over it that is no raycast target; a later overlay over the button, inactive.
class UiEvents : public ::testing::Test {
protected:
    // The order of creation matters: among siblings the later one is on top, so the panel covers
    // the backdrop and the overlay, once active, covers the panel.
    void SetUp() override
    {
        back = ui.AddRect("Back", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        back->AddComponent<Image>();
        panel = ui.AddBox("Panel", nullptr, {0, 0}, {400, 400});
        panel->AddComponent<Image>();
        buttonObject = ui.AddBox("Button", panel, {0, 0}, {200, 100});
        buttonObject->AddComponent<Image>();
        button = buttonObject->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        label = ui.AddBox("Label", buttonObject, {0, 0}, {200, 100})->AddComponent<Text>();
        label->SetRaycastTarget(false);
        overlay = ui.AddBox("Overlay", nullptr, {0, 0}, {300, 300});
        overlay->AddComponent<Image>();
        overlay->SetActive(false);
        events = UIEventSystem::Current();
        // Fatal, because a fatal failure in SetUp keeps the test body from running with a null
        // events.
        ASSERT_NE(events, nullptr);
    }

    // A null from Raycast means nothing was hit and reads as "none", so the tests can compare
    // plain strings.
    std::string HitName(glm::vec2 p)
    {
        GameObject* g = events->Raycast(p);
        return g ? g->GetName() : "none";
    }

    UiScene ui;
    // Plain pointers into the world that ui holds; SetUp fills them.
    GameObject *back, *panel, *buttonObject, *overlay;
    Button* button;
    Text* label;
    UIEventSystem* events;
    int clicks = 0;
};

}  // namespace

TEST_F(UiEvents, RaycastPicksTheTopmostTargetAndSkipsTheOnesThatDoNotCount)
{
    EXPECT_EQ(HitName(CENTRE), "Button");  // the label on top is no raycast target
    // The button reaches 100 to each side of the centre and the panel 200, so 150 lands on the
    // panel alone.
    EXPECT_EQ(HitName(CENTRE + glm::vec2(150, 0)), "Panel");
    EXPECT_EQ(HitName({10, 10}), "Back");

    overlay->SetActive(true);
    EXPECT_EQ(HitName(CENTRE), "Overlay");
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitName(CENTRE), "Button");
    group->SetEnabled(false);  // a disabled group has no effect
    EXPECT_EQ(HitName(CENTRE), "Overlay");
    overlay->SetActive(false);

    // The label is no target and the button's image is now off, so the button has nothing left to
    // hit and the panel behind it takes over.
    buttonObject->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitName(CENTRE), "Panel");
    panel->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(HitName(CENTRE), "Back");
    back->SetActive(false);
    EXPECT_EQ(HitName(CENTRE), "none");
}

TEST_F(UiEvents, HigherSortOrderCanvasesAreHitFirstAndHiddenOnesNever)
{
    auto* topObject = GameObject::Create("Top");
    auto* top = topObject->AddComponent<Canvas>();
    ui.AddRect("Cover", topObject, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Image>();
    EXPECT_EQ(HitName(CENTRE), "Cover");  // same sort order: enabled later, on top
    // Sort order outranks the order of enabling: -1 puts this canvas underneath although it came
    // later.
    top->SetSortOrder(-1);
    EXPECT_EQ(HitName(CENTRE), "Button");
    top->SetSortOrder(1);
    EXPECT_EQ(HitName(CENTRE), "Cover");
    top->SetEnabled(false);
    EXPECT_EQ(HitName(CENTRE), "Button");
}

TEST_F(UiEvents, ClickFiresOncePressAndReleaseOverTheButton)
{
    ui.Down(CENTRE);
    EXPECT_TRUE(button->IsPressed());
    ui.MoveTo(CENTRE + glm::vec2(20, 10));  // still inside the button
    EXPECT_EQ(clicks, 0);
    ui.Up();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    // A frame without new input must not repeat the click.
    ui.world.Tick(UiScene::DT);
    EXPECT_EQ(clicks, 1);

    // Down and up inside one frame is a tap too.
    ui.world.GetInput().PushPointerDown(CENTRE.x, CENTRE.y);
    ui.world.GetInput().PushPointerUp();
    ui.world.Tick(UiScene::DT);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, NoClickWhenReleasedElsewhereOrPressedElsewhere)
{
    // Two presses, each with only one end on the button: pressed there and released on the
    // backdrop, then the reverse.
    ui.Down(CENTRE);
    ui.MoveTo({10, 10});
    ui.Up();
    ui.Down({10, 10});
    ui.MoveTo(CENTRE);
    ui.Up();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(UiEvents, NonInteractableButtonsBlockButDoNotClick)
{
    panel->AddComponent<CanvasGroup>()->SetInteractable(false);
    // The button still takes the hit, so a tap on it is swallowed and does not fall through to the
    // panel.
    EXPECT_EQ(HitName(CENTRE), "Button");
    ui.Tap(CENTRE);
    EXPECT_FALSE(UIEventSystem::Click(*button));
    EXPECT_EQ(clicks, 0);
    panel->GetComponent<CanvasGroup>()->SetInteractable(true);
    button->SetInteractable(false);
    ui.Tap(CENTRE);
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    ui.Tap(CENTRE);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ScriptedClicksNeedNoGeometry)
{
    buttonObject->GetTransform()->SetLocalScale({0, 0, 1});  // nothing to hit
    EXPECT_TRUE(UIEventSystem::Click(*button));
    // The name is a path from the root object down, here from the canvas.
    EXPECT_TRUE(UIEventSystem::ClickByName("Canvas/Panel/Button"));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(UIEventSystem::ClickByName("Canvas/Panel/Missing"));
    // Geometry does not matter to a scripted click, but state does: an inactive object refuses it.
    buttonObject->SetActive(false);
    EXPECT_FALSE(UIEventSystem::Click(*buttonObject));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, PointerOverUIOnlyDuringAPressOverATarget)
{
    // With the backdrop active, 10,10 would lie over a target and the third sample would be true.
    back->SetActive(false);
    std::vector<bool> seen;
    ui.world.GetInput().PushPointerMove(CENTRE.x, CENTRE.y);
    ui.world.Tick(UiScene::DT);
    seen.push_back(UIEventSystem::IsPointerOverUI());  // hovering is not a press
    ui.Down(CENTRE);
    seen.push_back(UIEventSystem::IsPointerOverUI());
    ui.MoveTo({10, 10});
    seen.push_back(UIEventSystem::IsPointerOverUI());
    ui.Up();
    seen.push_back(UIEventSystem::IsPointerOverUI());
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false}));
}

// ---------------------------------------------------------------------------------------

namespace {

// Logs every pointer event it receives as "Kind dx,dy".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> log;
    void OnPointerDown(const PointerEventData& e) override { Add("Down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("Up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("Click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Add("BeginDrag", e); }
    void OnDrag(const PointerEventData& e) override { Add("Drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Add("EndDrag", e); }

private:
    // The casts cut deltas to whole numbers; the moves in these tests are whole, so nothing is
    // lost.
    void Add(const char* kind, const PointerEventData& e)
    {
        log.push_back(std::string(kind) + " " + std::to_string(int(e.delta.x)) + "," + std::to_string(int(e.delta.y)));
    }
};

}  // namespace

TEST_F(UiEvents, DragEventsArriveInOrderWithDeltasAtTheNearestHandler)
{
    // The handler sits on the parent; the hit is its child's image.
    GameObject* handle = ui.AddBox("Handle", nullptr, {-300, -600}, {100, 100});
    auto* rec = handle->AddComponent<Recorder>();
    ui.AddBox("Grip", handle, {0, 0}, {100, 100})->AddComponent<Image>();
    // The handle's centre: 540 - 300, 960 - 600.
    const glm::vec2 start{240, 360};

    ui.Down(start);
    ui.MoveTo(start + glm::vec2(4, 0));    // within the drag threshold: no drag yet
    ui.MoveTo(start + glm::vec2(30, 0));   // past it: begin drag, then the move
    ui.MoveTo(start + glm::vec2(30, 50));  // off the handle: the drag goes on
    ui.Up();
    // Deltas run from the previous move, so the drag begins with 30 - 4 = 26. The release brings
    // no move of its own, and EndDrag and Up carry the last 0,50. There is no Click, as the
    // release at y 410 is off the handle.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"Down 0,0", "BeginDrag 26,0", "Drag 26,0", "Drag 0,50",
                                                  "EndDrag 0,50", "Up 0,50"}));

    // Released back over it after a drag, the same handler also gets the click.
    rec->log.clear();
    // The pointer was last at 270,410, yet the new press logs 0,0: the jump to it is not a delta.
    ui.Down(start);
    ui.MoveTo(start + glm::vec2(0, 40));
    ui.world.GetInput().PushPointerMove(start.x, start.y);
    ui.world.GetInput().PushPointerUp();  // the last move arrives with the release
    ui.world.Tick(UiScene::DT);
    // The order holds within a single frame too: the move arrives as a Drag before the drag ends,
    // then come Up and Click.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"Down 0,0", "BeginDrag 0,40", "Drag 0,40", "Drag 0,-40",
                                                  "EndDrag 0,-40", "Up 0,-40", "Click 0,-40"}));
}

TEST_F(UiEvents, ADragOnAnAncestorTakesThePressFromTheButton)
{
    // The button is the nearer handler for the press, so the recorder sees the drag but no Down
    // and no Up.
    auto* rec = panel->AddComponent<Recorder>();  // a draggable panel holding the button
    ui.Down(CENTRE);
    EXPECT_TRUE(button->IsPressed());
    ui.MoveTo(CENTRE + glm::vec2(0, 30));
    // 30 up is still inside the button, which reaches 50 from its centre. The drag alone ended the
    // press, and moving back does not restore it.
    EXPECT_FALSE(button->IsPressed());
    ui.MoveTo(CENTRE);
    ui.Up();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"BeginDrag 0,30", "Drag 0,30", "Drag 0,-30", "EndDrag 0,-30"}));
}

// ---------------------------------------------------------------------------------------

namespace {

// Builds toggles on one canvas and logs their change notifications by name, in the order they
// arrive.
struct ToggleFixture {
    UiScene ui;
    std::vector<std::string> log;

    // y is the offset from the screen's centre. The toggle's own image gives the pointer something
    // to hit while the check image is off; when that child is on, a hit on it goes up to the
    // toggle. The listener captures this, so the fixture must stay in place while its toggles
    // live.
    Toggle* Add(const std::string& name, ToggleGroup* group, float y)
    {
        GameObject* g = ui.AddBox(name, nullptr, {0, y}, {100, 100});
        g->AddComponent<Image>();
        auto* check = ui.AddBox(name + "Check", g, {0, 0}, {50, 50})->AddComponent<Image>();
        auto* t = g->AddComponent<Toggle>();
        t->SetGraphic(check);
        t->SetGroup(group);
        t->onValueChanged.Add([this, name](bool on) { log.push_back(name + (on ? " on" : " off")); });
        return t;
    }
};

}  // namespace

TEST(UiToggle, ClicksNotifyChangesAndWithoutNotifyStaysQuiet)
{
    ToggleFixture f;
    Toggle* t = f.Add("A", nullptr, 0);
    EXPECT_FALSE(t->GetGraphic()->IsEnabled());
    f.ui.Tap({540, 960});
    EXPECT_TRUE(t->IsOn());
    EXPECT_TRUE(t->GetGraphic()->IsEnabled());
    t->SetIsOn(true);  // no change, no notification
    // Silent for listeners, but the check image must follow all the same.
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t->IsOn());
    EXPECT_FALSE(t->GetGraphic()->IsEnabled());
    f.ui.Tap({540, 960});
    t->SetIsOn(false);
    EXPECT_TRUE(UIEventSystem::Click(*t));
    // The entries are the first tap, the second tap, SetIsOn(false) and Click; the two steps
    // between the taps leave none.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A on", "A on", "A off", "A on"}));
}

TEST(UiToggle, AGroupKeepsOneOnUnlessItAllowsSwitchingOff)
{
    ToggleFixture f;
    auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
    Toggle* a = f.Add("A", group, 200);
    Toggle* b = f.Add("B", group, -200);
    f.ui.world.Tick(UiScene::DT);  // the group's first frame switches its first toggle on
    EXPECT_TRUE(a->IsOn());
    // B stands at 960 - 200. Turning it on makes the group turn A off, and the log has A's notice
    // before B's.
    f.ui.Tap({540, 760});
    EXPECT_FALSE(a->IsOn());
    EXPECT_TRUE(b->IsOn());
    f.ui.Tap({540, 760});  // the last one on stays on
    EXPECT_TRUE(b->IsOn());
    a->SetIsOnWithoutNotify(true);  // quietly, also for the one it turns off
    EXPECT_FALSE(b->IsOn());
    // Still three entries: neither the tap on B while it was the last one on nor the quiet swap is
    // logged.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A on", "A off", "B on"}));

    // A, at 960 + 200, is the last one on and may now be switched off, which leaves none.
    group->SetAllowSwitchOff(true);
    f.ui.Tap({540, 1160});
    EXPECT_FALSE(a->IsOn());
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(f.log.back(), "A off");
}
