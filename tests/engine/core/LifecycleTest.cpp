/*
 * Checks in what order the engine calls component hooks, and when objects start, stop and go away,
 * by running small worlds and comparing the recorded calls. Recorder appends its id and the hook's
 * name to g_calls, which all tests here share, so the fixture clears it first and tests clear it
 * again before the part they measure. The fixture's World is the current one, and
 * GameObject::Create puts objects into it. In a new world a tick of 0.02 s runs one fixed step and
 * a shorter one runs none, which decides whether FixedUpdate appears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    // The id comes in through the constructor because Awake already runs inside AddComponent,
    // before a caller could set a field.
    explicit Recorder(std::string name) : id(std::move(name)) {}
    std::string id;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

Recorder* AddRecorder(GameObject* g, const std::string& id)
{
    return g->AddComponent<Recorder>(id);
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    World world;
};

}  // namespace

TEST_F(Lifecycle, AwakeAndOnEnableAtAddStartBeforeFirstFixedUpdate)
{
    GameObject* g = GameObject::Create("a");
    AddRecorder(g, "a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    world.Tick(0.02f);  // exactly one fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, StartRunsBeforeUpdateInAFrameWithoutFixedStep)
{
    GameObject* g = GameObject::Create("a");
    AddRecorder(g, "a");
    g_calls.clear();
    world.Tick(0.01f);  // less than a fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DisableAndDeactivateStopHooksAndRestoreThem)
{
    GameObject* g = GameObject::Create("a");
    Recorder* r = AddRecorder(g, "a");
    world.Tick(0.02f);
    g_calls.clear();

    r->SetEnabled(false);
    world.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable"}));

    g_calls.clear();
    r->SetEnabled(true);
    // Enabling and then deactivating before the tick still gives both hooks, and the tick adds
    // nothing because the object is inactive by then.
    g->SetActive(false);
    world.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnEnable", "a.OnDisable"}));

    g_calls.clear();
    // The component stayed enabled while its object was inactive, so activating the object is
    // enough to bring back OnEnable.
    g->SetActive(true);
    world.Tick(0.02f);  // Start does not run twice
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveParentDefersAwakeOfChildUntilActivation)
{
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent->GetTransform());
    // The child is active itself, but its parent is not, so adding the component calls no hook
    // yet.
    AddRecorder(child, "c");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndInvalidatesRefs)
{
    GameObject* g = GameObject::Create("a");
    GameObject* child = GameObject::Create("child", g->GetTransform());
    AddRecorder(g, "a");
    AddRecorder(child, "c");
    Ref<GameObject> ref(g);
    Ref<Recorder> childRef(child->GetComponent<Recorder>());
    world.Tick(0.02f);
    g_calls.clear();

    // Only the parent is destroyed here; the child and its recorder go with it.
    Object::Destroy(g);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_TRUE(g->IsDestroyRequested());
    world.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // It still ran this frame, then went with OnDisable before OnDestroy, parent first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update", "a.LateUpdate",
                                                 "c.LateUpdate", "a.OnDisable", "a.OnDestroy", "c.OnDisable",
                                                 "c.OnDestroy"}));
    EXPECT_EQ(world.LiveComponentCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForScaledTime)
{
    GameObject* g = GameObject::Create("a");
    Ref<GameObject> ref(g);
    Object::Destroy(g, 0.5f);
    world.GetTime().timeScale = 0.5f;
    world.Simulate(0.9f);  // 0.45 s of game time
    EXPECT_TRUE(ref);
    // The total is now 1.1 s of real time, or 0.55 s of game time, which passes the delay of 0.5
    // s.
    world.Simulate(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject)
{
    GameObject* g = GameObject::Create("a");
    Recorder* r = AddRecorder(g, "a");
    Ref<Recorder> ref(r);
    Object::Destroy(r);
    // The component goes at the end of a frame, so a tick is needed before the reference turns
    // empty.
    world.Tick(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(g->GetTransform(), nullptr);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame)
{
    struct Spawner : Component {
        bool done = false;
        void Update() override
        {
            // Without this guard the second tick would spawn again and add another Awake and
            // OnEnable to the calls.
            if (done) return;
            done = true;
            AddRecorder(GameObject::Create("late"), "late");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    world.Tick(0.005f);  // frames shorter than a fixed step
    // Awake and OnEnable run inside AddComponent even in the middle of a frame's updates, while
    // Start and the frame hooks wait for the next tick.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    g_calls.clear();
    world.Tick(0.005f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyDuringUpdateOfAnEarlierComponentStillLetsTheFrameFinish)
{
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override { Object::Destroy(victim.Get()); }
    };
    GameObject* victim = GameObject::Create("v");
    AddRecorder(victim, "v");
    // The victim was created first, so its Update comes before the one that destroys it. Its
    // LateUpdate still runs because the destroy takes effect only when the frame ends.
    GameObject::Create("k")->AddComponent<Killer>()->victim = victim;
    g_calls.clear();
    world.Tick(0.01f);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"v.Start", "v.Update", "v.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
}

TEST_F(Lifecycle, WorldTeardownRunsOnDestroy)
{
    {
        // The inner world is current while it lives, so x is created there. It never ticks, which
        // is why Start is missing, yet OnDisable and OnDestroy still run.
        World inner;
        AddRecorder(GameObject::Create("x"), "x");
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.OnDisable", "x.OnDestroy"}));
    EXPECT_EQ(World::Current(), &world);
}

TEST_F(Lifecycle, FindObjectOfTypeAndTagSkipInactiveObjects)
{
    GameObject* a = GameObject::Create("a");
    a->SetTag("Player");
    AddRecorder(a, "a");
    GameObject* b = GameObject::Create("b");
    b->SetTag("Player");
    Recorder* rb = AddRecorder(b, "b");
    // Both objects carry the tag and a Recorder, so from here each lookup can tell them apart only
    // by whether they are active.
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), rb);
    EXPECT_EQ(world.FindWithTag("Player"), b);
    EXPECT_EQ(world.FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(world.Find("a"), nullptr);
    a->SetActive(true);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(Lifecycle, DontDestroyOnLoadSurvivesSceneUnload)
{
    Scene* s = world.CreateScene("level");
    // New objects go into the active scene, so this must come before the three are created.
    world.SetActiveScene(s);
    GameObject* keep = GameObject::Create("keep");
    GameObject* child = GameObject::Create("child", keep->GetTransform());
    GameObject* drop = GameObject::Create("drop");
    Ref<GameObject> keepRef(keep), dropRef(drop);
    DontDestroyOnLoad(child);  // moves its root
    // The unload takes effect without a tick: the dropped object is gone as soon as the call
    // returns.
    world.UnloadScene(s);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(keep->GetScene(), world.DontDestroyOnLoadScene());
    EXPECT_EQ(child->GetScene(), world.DontDestroyOnLoadScene());
}

TEST_F(Lifecycle, TransformCannotBeDestroyedAlone)
{
    // The capture has to exist before the destroy is requested, so that it sees the error
    // whichever of the next calls logs it.
    LogCapture log;
    GameObject* g = GameObject::Create("a");
    Object::Destroy(g->GetTransform());
    world.Tick(0.01f);
    EXPECT_NE(g->GetTransform(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Transform cannot be destroyed"));
}

namespace {

std::vector<std::string> RootNames(const Scene* scene)
{
    std::vector<std::string> names;
    for (const auto& root : scene->Roots()) names.push_back(root->GetName());
    return names;
}

// On its destruction, records (in g_calls) the scene's roots and what the World's lookups
// find, and may destroy another root at once or make a new one, as game hooks do.
class RootWatcher : public Component {
public:
    Ref<GameObject> destroyAtOnce;
    bool spawn = false;
    void OnDestroy() override
    {
        Scene* scene = GetGameObject()->GetScene();
        // The root count still includes the object being destroyed, while the watcher count leaves
        // it out because the lookup skips inactive objects.
        g_calls.push_back(GetName() + ": " + std::to_string(scene->RootCount()) + " roots, " +
                          std::to_string(World::Current()->FindObjectsOfType<RootWatcher>().size()) + " watchers");
        // The names are appended before anything else is destroyed, because DestroyImmediate runs
        // another watcher's hook, which pushes its own entry and would become the last one.
        for (const std::string& n : RootNames(scene)) g_calls.back() += " " + n;
        if (destroyAtOnce) World::Current()->DestroyImmediate(destroyAtOnce.Get());
        if (spawn) GameObject::Create("spawned");
    }
};

}  // namespace

TEST_F(Lifecycle, DestroyingManyRootsKeepsTheOthersInOrderAndHooksSeeTheListAsItStands)
{
    std::vector<GameObject*> r;
    for (int i = 0; i < 10; ++i) {
        r.push_back(GameObject::Create(std::string("r") + std::to_string(i)));
        r.back()->AddComponent<RootWatcher>();
    }
    // A root moved under another and back shifts the list behind the engine's bookkeeping.
    r[2]->GetTransform()->SetParent(r[0]->GetTransform(), true);
    // Coming back to the root level puts r2 at the end, so the order is now r0 r1 r3 to r9 r2.
    r[2]->GetTransform()->SetParent(nullptr, true);
    r[5]->GetComponent<RootWatcher>()->destroyAtOnce = r[7];
    r[8]->GetComponent<RootWatcher>()->spawn = true;
    // The expected counts follow from this: r1 leaves 9 roots for r8, whose hook adds the spawned
    // one, so r5 sees 9 again. The spawned object has no watcher, so the watchers still fall from
    // 8 to 7. r7 is destroyed while r5 is still listed, so it also sees 9 roots but only 6
    // watchers.
    for (int i : {1, 3, 5, 8}) Object::Destroy(r[i]);
    world.Tick(0.02f);

    // Destroyed as the queue hands them out (r1, r8, r5, r3); r7 goes inside r5's hook. A
    // hook sees its own object still listed but no longer active.
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                        "r1: 10 roots, 9 watchers r0 r1 r3 r4 r5 r6 r7 r8 r9 r2",
                        "r8: 9 roots, 8 watchers r0 r3 r4 r5 r6 r7 r8 r9 r2",
                        "r5: 9 roots, 7 watchers r0 r3 r4 r5 r6 r7 r9 r2 spawned",
                        "r7: 9 roots, 6 watchers r0 r3 r4 r5 r6 r7 r9 r2 spawned",
                        "r3: 7 roots, 5 watchers r0 r3 r4 r6 r9 r2 spawned",
                    }));
    EXPECT_EQ(RootNames(world.GetActiveScene()), (std::vector<std::string>{"r0", "r4", "r6", "r9", "r2", "spawned"}));
    EXPECT_EQ(world.Find("r4"), r[4]);
    // Four roots were removed from among the others, so index 3 must now give r9, as in r0 r4 r6
    // r9.
    EXPECT_EQ(world.GetActiveScene()->GetRoot(3), r[9]);

    // Later destroys find their objects again, one at a time and outside a frame.
    Object::Destroy(r[2]);
    world.Tick(0.02f);
    world.DestroyImmediate(r[0]);
    EXPECT_EQ(RootNames(world.GetActiveScene()), (std::vector<std::string>{"r4", "r6", "r9", "spawned"}));
}
