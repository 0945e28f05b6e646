/*
 * Exercises the panel manager UI: which panel is shown, how its stack and two-entry history move,
 * and when panels are taken from the canvas, made from a template, reused or destroyed. The
 * fixture writes a canvas and four templates as assets, instantiates the canvas, which opens panel
 * 0, and then records each OnPanelChanged id. Tests call Open and Back and compare the active
 * children, the ids and the child count. The later tests build a manager in code to see the order
 * of calls on a panel, and check click bindings and DataProvider.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEventSystem.h"
#include "ui/examples/PanelExample.h"
#include "ui/manager/ClickBinding.h"
#include "ui/manager/DataProvider.h"
#include "ui/manager/IDataConsumer.h"
#include "ui/manager/UI.h"

using Modules::UI::UI;
using engine::GameObject;

namespace {

constexpr float DT = 1.0f / 60.0f;

// The object is named type plus id, as in "PanelExampleB", while the canvas has its own panel
// named plain "B". That difference tells the tests which of the two they are looking at.
std::string SamplePanel(const std::string& type, const std::string& id)
{
    return R"({"name": ")" + type + id + R"(", "position": [10, 20, 0], "components": [{"type": ")" + type +
           R"(", "_id": ")" + id + R"("}]})";
}

// A canvas whose manager opens A (0) first and knows canvas panels A, B, C and an object
// without a panel; templates: a destroyable F (5), B again (1), G (6) and a variant of G
// that overrides its id to H (7).
const char* CANVAS = R"({
  "name": "Canvas", "position": [100, 0, 0],
  "components": [{"type": "Canvas"},
                 {"type": "UI", "_initPanelId": 0,
                  "_canvasPanels": ["A", "B", "Plain", "C"],
                  "_templatePanels": ["ui/f.json", "ui/b.json", "ui/g.json", "ui/h.json"]}],
  "children": [
    {"name": "A", "components": [{"type": "PanelExample", "_id": "A"}]},
    {"name": "B", "active": false, "components": [{"type": "PanelExample", "_id": "B"}]},
    {"name": "Plain", "active": false},
    {"name": "C", "active": false, "components": [{"type": "PanelExample", "_id": "C"}]}
  ]
})";

class PanelManager : public ::testing::Test {
protected:
    // The files are in place before the canvas is loaded, since the canvas names the templates by
    // path.
    PanelManager()
        : assets({{"canvas.json", CANVAS},
                  {"ui/f.json", SamplePanel("DestroyablePanelExample", "F")},
                  {"ui/b.json", SamplePanel("PanelExample", "B")},
                  {"ui/g.json", SamplePanel("PanelExample", "G")},
                  {"ui/h.json", R"({"template": "ui/g.json", "name": "H",
                     "overrides": [{"path": ".", "type": "PanelExample", "fields": {"_id": "H"}}]})"}})
    {
        canvas = SpawnCanvas();
        ui = UI::Instance();
        // Added after the canvas has opened its initial panel, so that first opening is missing
        // from changes, and each test starts with an empty list.
        ui->OnPanelChanged.Add([this](int id) { changes.push_back(id); });
    }

    GameObject* SpawnCanvas()
    {
        auto prefab = engine::Assets::Load<engine::Prefab>("canvas.json");
        EXPECT_TRUE(prefab);
        return prefab ? engine::Instantiate(*prefab) : nullptr;
    }

    // Looks the name up under the first canvas; null when nothing by that name is there.
    GameObject* Child(const std::string& name) const
    {
        engine::Transform* t = canvas->GetTransform()->Find(name);
        return t ? t->GetGameObject() : nullptr;
    }

    // The active children of the canvas, by name.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (const auto& c : canvas->Children()) {
            if (c->ActiveSelf()) names.push_back(c->GetName());
        }
        return names;
    }

    // Hidden children count too, so a panel made from a template shows up as one more than the
    // four authored, and a reused one does not.
    int ChildCount() const { return static_cast<int>(canvas->Children().size()); }

    // Members are destroyed in reverse order, so the world and the manager in it go first, while
    // the assets and the list its listener writes to still exist.
    TempAssets assets;
    std::vector<int> changes;
    engine::World world;
    GameObject* canvas = nullptr;
    UI* ui = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(PanelManager, OpensTheInitialPanelAndKeepsOnePanelShown)
{
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->CurrentPanelId(), 0);
    EXPECT_EQ(ui->GetPreviousPanelId(), 0);  // a single request so far
    EXPECT_EQ(Shown(), Names{"A"});
    EXPECT_EQ(canvas->GetScene(), world.DontDestroyOnLoadScene());

    ui->Open(1, nullptr);
    ui->Open(2, nullptr);
    EXPECT_EQ(Shown(), Names{"C"});
    EXPECT_EQ(ui->GetPreviousPanelId(), 1);  // history capped at 2: {1, 2}

    // Stack A, B, C: opening A hides C and pops C and B.
    ui->Open(0, nullptr);
    EXPECT_EQ(Shown(), Names{"A"});
    EXPECT_EQ(ui->CurrentPanelId(), 0);
    // The history holds {2, 0} after this request.
    EXPECT_EQ(ui->GetPreviousPanelId(), 2);

    // Only A is left, so there is nothing to go back to: not even a history entry.
    ui->Back();
    // Had Back recorded a request for panel 0, the history would be {0, 0} and this would read 0.
    // It raises no change either, as the list below ends with the explicit Open(0).
    EXPECT_EQ(ui->GetPreviousPanelId(), 2);
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 0}));
}

// The stack is {0, 1, 2} after the two calls. The first Back returns to 1 and drops 2, so the
// second finds 0 below and does not bounce back to 2.
TEST_F(PanelManager, BackOpensTheNearestDifferentPanelBelowTheTop)
{
    ui->Open(1, nullptr);
    ui->Open(2, nullptr);
    ui->Back();
    EXPECT_EQ(ui->CurrentPanelId(), 1);
    EXPECT_EQ(Shown(), Names{"B"});
    ui->Back();
    EXPECT_EQ(ui->CurrentPanelId(), 0);
    EXPECT_EQ(Shown(), Names{"A"});
}

TEST_F(PanelManager, AnUnknownIdHidesTheTopButLeavesTheStack)
{
    ui->Open(42, nullptr);
    EXPECT_EQ(Shown(), Names{});
    EXPECT_EQ(ui->CurrentPanelId(), 0);
    EXPECT_EQ(ui->GetPreviousPanelId(), 0);
    // Listeners hear the requested id even though no panel opened, so an id received here is no
    // proof that a panel is shown. CurrentPanelId still gives A, which is now hidden.
    EXPECT_EQ(changes, std::vector<int>{42});
    EXPECT_EQ(ChildCount(), 4);
}

TEST_F(PanelManager, CanvasPanelWinsOverATemplateUntilItIsGone)
{
    ui->Open(1, nullptr);
    EXPECT_EQ(Shown(), Names{"B"});
    EXPECT_EQ(ChildCount(), 4);

    // The Tick completes the destruction, leaving three children. Opening 1 again then finds no
    // canvas panel and makes one from ui/b.json, which brings the count back to four; the name
    // "PanelExampleB" shows where it came from.
    engine::Object::Destroy(Child("B"));
    world.Tick(DT);
    ui->Open(0, nullptr);
    ui->Open(1, nullptr);
    ASSERT_EQ(ChildCount(), 4);
    EXPECT_EQ(Shown(), Names{"PanelExampleB"});
    EXPECT_EQ(ui->CurrentPanelId(), 1);
}

TEST_F(PanelManager, TemplatesAreMatchedByTheirAuthoredIdAndKeepTheirLocalPlacement)
{
    ui->Open(7, nullptr);  // the variant: G's template with the id overridden to H
    GameObject* h = Child("H");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetComponent<Modules::UI::IPanel>()->Id(), 7);
    // The canvas itself sits at x = 100. The panel keeps (10, 20, 0) relative to it; keeping its
    // world position instead would shift x by that 100.
    EXPECT_EQ(h->GetTransform()->GetLocalPosition(), glm::vec3(10, 20, 0));

    ui->Open(6, nullptr);
    EXPECT_EQ(Shown(), Names{"PanelExampleG"});

    // Reused, not made again.
    ui->Open(7, nullptr);
    EXPECT_EQ(Shown(), Names{"H"});
    // Four authored children plus one H and one G.
    EXPECT_EQ(ChildCount(), 6);
}

// A destroyable panel is hidden, forgotten and destroyed when replaced; asked for again it is
// made fresh from its template, both in the frame of its destruction and after it.
TEST_F(PanelManager, DestroyablePanelIsRebuiltFromItsTemplate)
{
    // Both passes use the same manager, so the second also shows that the first left nothing
    // behind that gets in the way. G stays as a hidden child and is reused.
    for (const bool tickInBetween : {false, true}) {
        SCOPED_TRACE(tickInBetween ? "after the frame" : "same frame");
        ui->Open(5, nullptr);
        // A Ref, because the Tick in the second pass destroys the object and the test then checks
        // that it is gone.
        engine::Ref<GameObject> first = Child("DestroyablePanelExampleF");
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->ActiveSelf());

        ui->Open(6, nullptr);
        EXPECT_FALSE(first->ActiveSelf());
        EXPECT_TRUE(first->IsDestroyRequested());
        if (tickInBetween) {
            world.Tick(DT);
            EXPECT_FALSE(first);
        }

        ui->Open(5, nullptr);
        GameObject* second = nullptr;
        // In the same-frame pass the old panel is still a child under the same name, waiting to be
        // destroyed. A lookup by name could return it, so the loop skips that object.
        for (const auto& c : canvas->Children()) {
            if (c->GetName() == "DestroyablePanelExampleF" && c.get() != first.Get()) second = c.get();
        }
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->ActiveSelf());
        EXPECT_EQ(ui->CurrentPanelId(), 5);

        // The old entry and G above it were popped: the next panel down is A.
        ui->Back();
        EXPECT_EQ(ui->CurrentPanelId(), 0);
        // Going back to A replaced the rebuilt panel as well; this Tick completes its destruction
        // before the next pass looks for the name again.
        world.Tick(DT);
    }
}

// A destroyable panel is destroyed when the manager hides it. Here it was switched off by hand
// first, so opening A does not destroy it, and the same object is there after the Tick.
TEST_F(PanelManager, DestroyablePanelAlreadyHiddenIsKept)
{
    ui->Open(5, nullptr);
    GameObject* f = Child("DestroyablePanelExampleF");
    f->SetActive(false);
    ui->Open(0, nullptr);
    world.Tick(DT);
    ASSERT_EQ(Child("DestroyablePanelExampleF"), f);

    // Still known: reused rather than made again.
    ui->Open(5, nullptr);
    EXPECT_TRUE(f->ActiveSelf());
    EXPECT_EQ(ChildCount(), 5);
}

TEST_F(PanelManager, SinglePanelShowsOutsideTheStack)
{
    // G appears next to A without replacing it: the current id stays 0 and no change is reported.
    ui->CreateSinglePanel(6, nullptr);
    EXPECT_EQ(Shown(), (Names{"A", "PanelExampleG"}));
    EXPECT_EQ(ui->CurrentPanelId(), 0);
    EXPECT_TRUE(changes.empty());

    // Not known to the manager: opening 6 makes another one.
    ui->Open(6, nullptr);
    // Four authored children, the single G and the second G made for the stack.
    EXPECT_EQ(ChildCount(), 6);

    engine::LogCapture log;
    // An id without a template logs an error and adds no child.
    ui->CreateSinglePanel(99, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no panel template has id 99"));
    EXPECT_EQ(ChildCount(), 6);
}

// Instantiating the same canvas again starts a second manager. It asks for its own object to be
// destroyed during that call, and the first, which was on panel 2, goes back to its initial panel
// 0, so a test must not expect the open panel to survive.
TEST_F(PanelManager, SecondManagerGivesWayAndTheFirstRestartsOnItsInitialPanel)
{
    ui->Open(2, nullptr);
    GameObject* second = SpawnCanvas();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(UI::Instance(), ui);
    EXPECT_TRUE(second->IsDestroyRequested());
    EXPECT_EQ(ui->CurrentPanelId(), 0);
    EXPECT_EQ(Shown(), Names{"A"});

    world.Tick(DT);
    // One root is left after the frame, the first canvas; the duplicate has not stayed in the
    // scene that survives loads.
    EXPECT_EQ(world.DontDestroyOnLoadScene()->RootCount(), 1);
    EXPECT_EQ(UI::Instance(), ui);
}

// A panel that records what the manager does to it.
class RecordingPanel final : public engine::Component, public Modules::UI::IPanel, public Modules::UI::IDataConsumer {
public:
    using engine::Component::GetComponent;

    int Id() const override { return 3; }
    engine::Routine Show() override
    {
        // Recorded before the object is activated. If Show were what activated the panel, "show"
        // would come ahead of "enable"; the tests expect the opposite order, so the manager has to
        // activate the panel before calling Show.
        calls.push_back("show");
        GetGameObject()->SetActive(true);
        co_return;
    }
    engine::Routine Hide() override
    {
        calls.push_back("hide");
        GetGameObject()->SetActive(false);
        co_return;
    }
    void SetData(std::shared_ptr<Modules::UI::IDataProvider> provider) override
    {
        // A provider without an int yields null, recorded as "none". This keeps a call with
        // unsuitable data apart from no call at all.
        const int* value = provider->GetData<int>();
        calls.push_back("data " + (value ? std::to_string(*value) : std::string("none")));
    }
    void OnEnable() override { calls.push_back("enable"); }

    std::vector<std::string> calls;
};

// Built in code: a manager that opens the recording panel first.
TEST(PanelManagerInCode, ReopeningTheTopShowsItAgainAndDataArrivesAfterActivation)
{
    engine::World world;
    GameObject* root = GameObject::Create("Root");
    // Kept inactive while it is assembled, so the manager does not start before its fields are
    // read and its panel reference is resolved.
    root->SetActive(false);
    GameObject* panelObject = GameObject::Create("Recording", root->GetTransform());
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<RecordingPanel>();
    root->AddComponent<engine::Canvas>();
    auto* ui = root->AddComponent<UI>();
    const nlohmann::json fields = {{"_initPanelId", 3}, {"_canvasPanels", {"Recording"}}};
    engine::LoadContext ctx("in code");
    engine::ComponentRegistry::Instance().Find("UI")->ReadFields(ui, fields, ctx);
    // Panel names are resolved in RunFixups against this root, so the root has to be set after the
    // fields are read and before the fixups run.
    ctx.SetTreeRoot(root);
    ctx.RunFixups();
    ASSERT_FALSE(ctx.HasErrors()) << ctx.ErrorText();
    root->SetActive(true);
    ASSERT_EQ(UI::Instance(), ui);
    // No data entry here: the initial opening passes no provider, and SetData is not called.
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"enable", "show"}));

    panel->calls.clear();
    ui->Open(3, std::make_shared<Modules::UI::DataProvider>(Modules::UI::DataProvider{std::string("x"), 7, 8}));
    // The panel is already active, so there is neither "hide" nor "enable". The provider holds
    // "x", 7 and 8, and its first int is 7.
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"data 7", "show"}));

    panel->calls.clear();
    // No panel has id 4, so this just hides the recording panel. Opening 3 again therefore enables
    // it first, then hands over the data, then shows it; 2.5 is a double, so the lookup for an int
    // finds none.
    ui->Open(4, nullptr);
    ui->Open(3, std::make_shared<Modules::UI::DataProvider>(Modules::UI::DataProvider{2.5}));
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"hide", "enable", "data none", "show"}));
}

TEST(PanelManagerInCode, ClickBindingCallsTheNamedMethodAndRefusesUnknownOnes)
{
    TempAssets assets({{"canvas.json", CANVAS}, {"ui/f.json", SamplePanel("DestroyablePanelExample", "F")},
                       {"ui/b.json", SamplePanel("PanelExample", "B")}, {"ui/g.json", SamplePanel("PanelExample", "G")},
                       {"ui/h.json", SamplePanel("PanelExample", "H")}});
    engine::World world;
    GameObject* canvas = engine::Instantiate(*engine::Assets::Load<engine::Prefab>("canvas.json"));
    ASSERT_NE(canvas, nullptr);
    UI* ui = UI::Instance();
    GameObject* a = canvas->GetTransform()->Find("A")->GetGameObject();

    // Makes a button under panel A. The fields text is pasted after the Button entry, so it must
    // be one or more complete component objects separated by commas.
    const auto control = [&](const std::string& name, const std::string& fields) {
        engine::LoadContext ctx(name);
        auto prefab = engine::Prefab::FromJson(
            nlohmann::json::parse(R"({"name": ")" + name + R"(", "components": [{"type": "Button"}, )" + fields + "]}"),
            ctx);
        EXPECT_TRUE(prefab) << ctx.ErrorText();
        return engine::Instantiate(*prefab, a->GetTransform());
    };
    GameObject* toC = control("ToC", R"({"type": "OpenPanelButton", "_id": "C"},
                                        {"type": "ClickBinding", "_method": "OpenPanelButton.OpenPanel"})");
    EXPECT_TRUE(engine::UIEventSystem::Click(*toC));
    // The binding names no target and finds OpenPanelButton on its own object; its id "C" is panel
    // 2.
    EXPECT_EQ(ui->CurrentPanelId(), 2);

    // Opening C hid A, the parent of these buttons, so A is shown again before the next click.
    ui->Open(0, nullptr);
    GameObject* back = control("Back", R"({"type": "ClickBinding", "_target": "", "_method": "UI.Back"})");
    // Opened after the button was made, so the missing component is seen to be reported by the
    // click. The misspelt method below is reported while its button is being made, without a
    // click.
    engine::LogCapture log;
    engine::UIEventSystem::Click(*back);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "'Back' has no component for \"UI.Back\""));

    control("Typo", R"({"type": "ClickBinding", "_method": "UI.Bak"})");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no bindable method \"UI.Bak\""));
}

// Values are searched in the order given, and the type has to match: asking for a float does not
// convert the ints but returns null, as an empty provider does.
TEST(DataProvider, GivesTheFirstValueOfTheAskedType)
{
    const Modules::UI::DataProvider data{1, std::string("a"), 2, std::string("b")};
    ASSERT_NE(data.GetData<int>(), nullptr);
    EXPECT_EQ(*data.GetData<int>(), 1);
    EXPECT_EQ(*data.GetData<std::string>(), "a");
    EXPECT_EQ(data.GetData<float>(), nullptr);
    EXPECT_EQ(Modules::UI::DataProvider{}.GetData<int>(), nullptr);
}

}  // namespace
