#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "ui/manager/IDataProvider.h"
#include "ui/manager/IPanel.h"

namespace Modules::UI {

/// The panel manager, on the object that carries the canvas. It shows one panel at a time,
/// keeps the opened panels on a navigation stack and the latest requested ids in a short
/// history, hides the panel a new one replaces, makes panels from templates on first use,
/// discards destroyable panels once hidden, and survives scene loads.
///
/// The first manager registers itself; a manager created while one is registered (the game
/// scene loaded again) destroys its own object, and the registered one opens its initial
/// panel again so that every load of the scene starts on that panel.
class UI final : public engine::Component {
    THRONG_COMPONENT(UI)
public:
    /// The registered manager, or nullptr when none is alive.
    static UI* Instance();

    /// Opens the panel with that id (a PanelId as its int, or any other panel id); the
    /// provider, if any, goes to the panel's IDataConsumer. Callers in the game pass nullptr.
    void Open(int id, std::shared_ptr<IDataProvider> dataProvider);
    /// Opens the nearest panel below the top of the stack whose id differs from the current
    /// one; does nothing when there is none (or the stack is empty).
    void Back();
    /// Id of the panel on top of the stack; -1 while the stack is empty.
    int CurrentPanelId() const;
    /// The oldest id in the history (with the default cap of 2, the id asked for before the
    /// current one); -1 before any request.
    int GetPreviousPanelId() const;
    /// Makes a fresh panel from the templates and shows it outside the stack; the manager
    /// forgets it. Logs an error and does nothing when no template has the id.
    void CreateSinglePanel(int id, std::shared_ptr<IDataProvider> dataProvider);

    /// Raised at the end of every open request with the requested id.
    engine::Event<int> OnPanelChanged;

    /// Makes a panel kind known to the template look-up, which reads a template's id from
    /// its JSON without building it (use THRONG_REGISTER_PANEL in the kind's .cpp).
    static bool RegisterPanelType(std::type_index type);
    /// The id of the first registered panel kind on the template's root, as authored.
    static bool TemplatePanelId(const engine::Prefab& prefab, int& id);

    void Awake() override;

private:
    // A stack entry keeps the id it was pushed with: a destroyed panel can no longer be
    // asked, yet it still stands for its id until it is popped.
    struct StackEntry {
        engine::Ref<IPanel> panel;
        int id = 0;
        int CurrentId() const { return panel ? panel->Id() : id; }
    };

    void Initialize();
    void OpenPanel(int id, const std::shared_ptr<IDataProvider>& dataProvider);
    void UpdateHistory(int id);
    engine::Routine HidePanel(engine::Ref<IPanel> panel);
    IPanel* FindPanel(int id) const;
    void SetPanelActive(IPanel& panel);
    void ShowPanel(IPanel& panel, const std::shared_ptr<IDataProvider>& dataProvider);
    IPanel* InstantiatePanel(int id);
    static bool IsAlive(const engine::Ref<IPanel>& panel);

    static engine::Ref<UI> _instance;

    int _initPanelId = 0;
    int _maxCountHistory = 2;
    std::vector<engine::Ref<engine::GameObject>> _canvasPanels;
    std::vector<std::shared_ptr<engine::Prefab>> _templatePanels;
    engine::Ref<engine::Canvas> _canvas;
    std::vector<StackEntry> _stack;  // back() is the top
    std::vector<int> _history;       // oldest first
    std::vector<engine::Ref<IPanel>> _panels;
};

}  // namespace Modules::UI

/// In a panel kind's .cpp, beside THRONG_REGISTER_COMPONENT.
#define THRONG_REGISTER_PANEL(Type)                                                                  \
    namespace {                                                                                      \
    [[maybe_unused]] const bool THRONG_CONCAT(throngPanelRegistered_, __LINE__) =                    \
        ::Modules::UI::UI::RegisterPanelType(typeid(Type));                                          \
    }
