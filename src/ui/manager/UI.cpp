/*
 * Manages a stack of panels whose top is the current one. Open starts hiding the old top, unwinds
 * the stack to the requested id or else searches the known panels and then the templates, shows
 * the result and notifies subscribers; Back takes the same path. _panels holds the panels
 * available for reuse, _stack the way back, and _history the requested ids up to a cap. Show and
 * hide routines run as coroutines on the manager, so a panel can disappear between steps; Ref
 * handles and IsAlive checks cover that.
 */
#include "ui/manager/UI.h"

#include <algorithm>
#include <set>

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "ui/manager/ClickBinding.h"
#include "ui/manager/IDataConsumer.h"
#include "ui/manager/IDestroyable.h"

namespace Modules::UI {

// A Ref rather than a plain pointer, so that it reads as null once the manager is gone.
engine::Ref<UI> UI::_instance;

namespace {

std::set<std::type_index>& PanelTypes()
{
    static std::set<std::type_index> types;
    return types;
}

// IPanel does not derive from Component, so this is a cross-cast through the concrete object; it
// gives nullptr when that object is no component.
engine::Component* AsComponent(IPanel* panel) { return dynamic_cast<engine::Component*>(panel); }

// The root's components of a template in build order, each with the field sets the loader
// would read into it (its own, then overrides of the instance root).
struct RootComponent {
    const engine::TypeInfo* type = nullptr;
    std::vector<const nlohmann::json*> fields;
};

// The base template is collected first, so inherited components precede the node's own and its
// overrides are appended after the base's field sets.
void CollectRootComponents(const engine::PrefabNode& node, std::vector<RootComponent>& out)
{
    if (node.instanceOf) CollectRootComponents(node.instanceOf->Root(), out);
    for (const auto& entry : node.components) out.push_back({entry.type, {&entry.fields}});
    for (const auto& ov : node.overrides) {
        if (ov.path != ".") continue;
        int seen = 0;
        for (auto& c : out) {
            // index counts only components of the same type. For index 1 on Panel, Button, Panel,
            // the first Panel raises seen to 1 and the third entry matches.
            if (c.type == ov.type && seen++ == ov.index) {
                c.fields.push_back(&ov.fields);
                break;
            }
        }
    }
}

}  // namespace

bool UI::RegisterPanelType(std::type_index type) { return PanelTypes().insert(type).second; }

// Finds a template's id without instantiating it: a detached component of the first usable panel
// kind is filled like a real one and asked for Id(). When the result is false, id is left
// unchanged.
bool UI::TemplatePanelId(const engine::Prefab& prefab, int& id)
{
    std::vector<RootComponent> components;
    CollectRootComponents(prefab.Root(), components);
    for (const RootComponent& c : components) {
        // Only known panel kinds are made here: other components may own engine resources
        // that a detached instance must not touch.
        if (c.type == nullptr || !c.type->createComponent || !PanelTypes().contains(c.type->type)) continue;
        std::unique_ptr<engine::Component> probe = c.type->createComponent();
        auto* panel = dynamic_cast<IPanel*>(probe.get());
        if (panel == nullptr) continue;
        engine::LoadContext ctx(prefab.Path());
        // Sets are read in order, base first, so an override that sets the id has the last word.
        for (const nlohmann::json* fields : c.fields) c.type->ReadFields(probe.get(), *fields, ctx);
        id = panel->Id();
        return true;
    }
    return false;
}

UI* UI::Instance()
{
    // A manager already marked for destruction counts as absent, although its object may still
    // exist until the end of the frame.
    UI* ui = _instance.Get();
    return ui != nullptr && !ui->IsDestroyRequested() ? ui : nullptr;
}

void UI::Awake()
{
    // Read before _instance changes, because the last step must know whether another manager was
    // there first.
    UI* registered = Instance();
    if (registered == nullptr) {
        _instance = this;
    } else {
        // Takes effect at the end of the frame; this one still initializes meanwhile.
        engine::Object::Destroy(GetGameObject());
    }
    engine::DontDestroyOnLoad(GetGameObject());
    Initialize();
    // A second manager means its scene was loaded again: the surviving one starts that
    // scene on its initial panel, as a fresh manager would.
    if (registered != nullptr && registered != this) registered->Open(registered->_initPanelId, nullptr);
}

void UI::Initialize()
{
    _canvas = GetComponent<engine::Canvas>();
    _stack.clear();
    _panels.clear();
    _history.clear();
    for (const auto& object : _canvasPanels) {
        if (!object) continue;
        if (IPanel* panel = object->GetComponent<IPanel>()) _panels.emplace_back(panel);
    }
    // Comes after _panels is filled, so an initial panel already on the canvas is found there
    // instead of being built from a template.
    Open(_initPanelId, nullptr);
}

void UI::Open(int id, std::shared_ptr<IDataProvider> dataProvider) { OpenPanel(id, dataProvider); }

// With the stack 0, 1, 4 (top last), opening 1 hides 4, pops 4 and 1, and pushes 1 again, leaving
// 0, 1. Reopening the top id hides nothing, but passes the new data and runs Show() again.
void UI::OpenPanel(int id, const std::shared_ptr<IDataProvider>& dataProvider)
{
    UpdateHistory(id);

    if (!_stack.empty()) {
        const StackEntry& top = _stack.back();
        if (top.CurrentId() != id && IsAlive(top.panel)) StartCoroutine(HidePanel(top.panel));
    }

    engine::Ref<IPanel> candidate;
    const bool onStack =
        std::any_of(_stack.begin(), _stack.end(), [id](const StackEntry& e) { return e.CurrentId() == id; });
    if (onStack) {
        // The panels popped above it were hidden when they stopped being the top.
        while (!_stack.empty()) {
            StackEntry entry = std::move(_stack.back());
            _stack.pop_back();
            if (entry.CurrentId() == id) {
                candidate = std::move(entry.panel);
                break;
            }
        }
    } else {
        candidate = FindPanel(id);
    }

    // A popped entry may stand for a destroyed panel, as happens with IDestroyable ones; the
    // template branch then builds a new instance.
    if (IsAlive(candidate)) {
        // Pushed before it is shown, so enable handlers that ask for the current panel already get
        // this id.
        _stack.push_back({candidate, id});
        ShowPanel(*candidate, dataProvider);
    } else if (IPanel* made = InstantiatePanel(id)) {
        _panels.emplace_back(made);
        _stack.push_back({engine::Ref<IPanel>(made), id});
        ShowPanel(*made, dataProvider);
    }

    if (OnPanelChanged.HasSubscribers()) OnPanelChanged.Invoke(id);
}

// The order is activation, data, then Show(), so the show routine starts on an active object with
// its data in place.
void UI::ShowPanel(IPanel& panel, const std::shared_ptr<IDataProvider>& dataProvider)
{
    engine::Ref<IPanel> keep(&panel);
    SetPanelActive(panel);
    // Enable handlers ran inside SetPanelActive and may have destroyed the panel.
    if (!keep) return;
    if (dataProvider) {
        if (IDataConsumer* consumer = panel.GetComponent<IDataConsumer>()) consumer->SetData(dataProvider);
    }
    // Tested again because SetData() may also have led to the panel's destruction.
    if (keep) StartCoroutine(panel.Show());
}

void UI::UpdateHistory(int id)
{
    _history.push_back(id);
    // A push adds one id, so one erase restores the cap: with a cap of 3, adding 5 to 0, 1, 4
    // leaves 1, 4, 5.
    if (static_cast<int>(_history.size()) > _maxCountHistory) _history.erase(_history.begin());
}

// Takes the handle by value, since the stack may change while this coroutine waits. A panel whose
// object is already inactive is left alone, including its Destroy() call.
engine::Routine UI::HidePanel(engine::Ref<IPanel> panel)
{
    IPanel* p = panel.Get();
    if (p == nullptr) co_return;
    engine::Ref<engine::GameObject> object = AsComponent(p)->GetGameObject();
    if (!object->ActiveSelf()) co_return;

    engine::Ref<IDestroyable> destroyable = p->GetComponent<IDestroyable>();
    if (destroyable) {
        // Only forgotten: it stays on the stack until popped, standing for its id.
        std::erase_if(_panels, [p](const engine::Ref<IPanel>& known) { return known.Get() == p; });
    }

    co_await StartCoroutine(p->Hide());

    if (destroyable) {
        destroyable->Destroy();
        // The object has its own handle and test, because Destroy() may already have removed it.
        if (object) engine::Object::Destroy(object.Get());
    }
}

// Canvas panels were added first, so they win over instantiated ones with the same id.
IPanel* UI::FindPanel(int id) const
{
    for (const auto& panel : _panels) {
        if (IsAlive(panel) && panel->Id() == id) return panel.Get();
    }
    return nullptr;
}

void UI::SetPanelActive(IPanel& panel)
{
    engine::GameObject* object = AsComponent(&panel)->GetGameObject();
    if (!object->ActiveSelf()) object->SetActive(true);
}

// The first template with the id decides the result; later ones are not tried. Without a canvas
// the new panel is placed under the manager's own transform.
IPanel* UI::InstantiatePanel(int id)
{
    for (const auto& prefab : _templatePanels) {
        int templateId = 0;
        if (!prefab || !TemplatePanelId(*prefab, templateId) || templateId != id) continue;
        engine::Transform* parent = _canvas ? _canvas->GetTransform() : GetTransform();
        engine::GameObject* object = engine::Instantiate(*prefab, parent);
        return object ? object->GetComponent<IPanel>() : nullptr;
    }
    return nullptr;
}

// On the stack 0, 1, 4 this opens 1, and Open then unwinds the stack to 0, 1. With a single entry
// nothing happens.
void UI::Back()
{
    if (_stack.empty()) return;
    const int current = CurrentPanelId();
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it) {
        const int id = it->CurrentId();
        if (id != current) {
            Open(id, nullptr);
            // Must leave the loop here: Open changes _stack, which invalidates the iterator.
            return;
        }
    }
}

int UI::CurrentPanelId() const { return _stack.empty() ? -1 : _stack.back().CurrentId(); }

// Gives the oldest id still kept. With a cap of 2, opening 0, 1, 4 leaves 1, 4 and returns 1;
// after a single open it is that same id.
int UI::GetPreviousPanelId() const { return _history.empty() ? -1 : _history.front(); }

// The new panel enters neither _stack nor _panels, so the current panel stays open, Back does not
// see it, and each successful call makes another instance.
void UI::CreateSinglePanel(int id, std::shared_ptr<IDataProvider> dataProvider)
{
    IPanel* panel = InstantiatePanel(id);
    if (panel == nullptr) {
        engine::Log::Error("UI.CreateSinglePanel: no panel template has id " + std::to_string(id));
        return;
    }
    if (dataProvider) {
        if (IDataConsumer* consumer = panel->GetComponent<IDataConsumer>()) consumer->SetData(dataProvider);
    }
    StartCoroutine(panel->Show());
}

// A handle that still resolves is not enough, since an object marked for destruction remains until
// the end of the frame and must not be shown again.
bool UI::IsAlive(const engine::Ref<IPanel>& panel)
{
    IPanel* p = panel.Get();
    if (p == nullptr) return false;
    const engine::Component* c = AsComponent(p);
    return c != nullptr && !c->IsDestroyRequested();
}

void UI::Reflect(engine::FieldList<UI>& f)
{
    f.Field("_initPanelId", &UI::_initPanelId)
        .Field("_maxCountHistory", &UI::_maxCountHistory)
        .Field("_canvasPanels", &UI::_canvasPanels)
        .Field("_templatePanels", &UI::_templatePanels);
}

}  // namespace Modules::UI

THRONG_REGISTER_COMPONENT(Modules::UI::UI, "UI")
THRONG_REGISTER_CLICK(Modules::UI::UI, Back, "UI.Back")
