/*
 * Draws the debug console each frame from the engine's DebugConsole model, and sends clicks and
 * edits straight back to the model, the options or the inspected objects. Draw picks between the
 * code prompt, the tabbed panel and nothing, by the model's panel state, and hands the visible tab
 * to its page. The view itself keeps little: the selected object, the tab drawn last, some
 * checkboxes and edit buffers, and the rectangle of the window, which Covers tests until the next
 * Draw replaces it. Values are read afresh each frame, so a change made elsewhere shows up at
 * once. Drawing must happen inside an ImGui frame.
 */
#include "backend/DebugConsoleView.h"

#include <algorithm>
#include <cstring>
#include <typeindex>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/debugconsole/DebugConsole.h"

namespace throng::backend {

using engine::DebugConsole;
using engine::DebugPanelState;
using engine::DebugTab;

namespace {

// Types other than Info and Warning share the red of the default case, so a new log type shows as
// an error until it gets a case here.
ImVec4 LogColor(engine::LogType type)
{
    switch (type) {
    case engine::LogType::Info: return ImVec4(0.85f, 0.87f, 0.9f, 1.0f);
    case engine::LogType::Warning: return ImVec4(1.0f, 0.82f, 0.3f, 1.0f);
    default: return ImVec4(1.0f, 0.42f, 0.38f, 1.0f);
    }
}

void ColoredLine(const ImVec4& color, const std::string& text)
{
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

// Ends a list's scrolling child; while follow is set and the view is at the bottom, the
// newest line stays in view.
void EndFollowedList(bool follow)
{
    // The scroll calls act on the current window, so they must come before EndChild. The 4 points
    // of slack keep a view at 497 of 500 following, while one scrolled up to 490 stays where the
    // reader put it.
    if (follow && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 4.0f) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

// Runs' turning points stand out from the stream of gates and deaths.
ImVec4 EventColor(const std::string& name)
{
    if (name == "win") return ImVec4(0.45f, 0.9f, 0.5f, 1.0f);
    if (name == "lose" || name == "death") return ImVec4(1.0f, 0.5f, 0.45f, 1.0f);
    // A prefix test: rfind may match only at position 0, so "fight-end" gets this colour and a
    // name with "fight" further in does not.
    if (name.rfind("fight", 0) == 0) return ImVec4(1.0f, 0.75f, 0.35f, 1.0f);
    if (name == "start" || name == "restart") return ImVec4(0.5f, 0.75f, 1.0f, 1.0f);
    return ImVec4(0.85f, 0.87f, 0.9f, 1.0f);
}

// An editor for one JSON field value; true when the user changed it.
bool EditJson(const char* label, nlohmann::json& value, std::string& scratch)
{
    // The order of the cases matters: is_number is true for integers too, so the integer case must
    // come before it, or an edited whole number would turn into a float. Each case writes to value
    // only when its widget reports a change, so a field left alone keeps its exact JSON.
    if (value.is_boolean()) {
        bool b = value.get<bool>();
        if (!ImGui::Checkbox(label, &b)) return false;
        value = b;
        return true;
    }
    if (value.is_number_integer()) {
        int i = value.get<int>();
        if (!ImGui::DragInt(label, &i)) return false;
        value = i;
        return true;
    }
    if (value.is_number()) {
        float f = value.get<float>();
        if (!ImGui::DragFloat(label, &f, 0.01f)) return false;
        value = f;
        return true;
    }
    // One to four numbers share a row of drag boxes, which covers vectors and colours; an empty
    // array or one of five goes on to the read-only text below. After an edit the elements are all
    // written back as floats, the untouched ones too.
    if (value.is_array() && !value.empty() && value.size() <= 4 &&
        std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
        float f[4] = {};
        for (std::size_t i = 0; i < value.size(); ++i) f[i] = value[i].get<float>();
        if (!ImGui::DragScalarN(label, ImGuiDataType_Float, f, static_cast<int>(value.size()), 0.01f)) return false;
        for (std::size_t i = 0; i < value.size(); ++i) value[i] = f[i];
        return true;
    }
    if (value.is_string()) {
        char buffer[256];
        const std::string& s = value.get_ref<const std::string&>();
        std::snprintf(buffer, sizeof buffer, "%s", s.c_str());
        // With EnterReturnsTrue the text is committed on Enter, not at each key, so the field
        // never receives a half-typed string.
        if (!ImGui::InputText(label, buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
        value = std::string(buffer);
        return true;
    }
    // Anything else (objects, references, long arrays) is shown as its JSON, read-only.
    scratch = value.dump();
    // A dump of 121 characters or more becomes 117 plus three dots, so the shown text is at most
    // 120 long.
    if (scratch.size() > 120) scratch = scratch.substr(0, 117) + "...";
    ImGui::TextDisabled("%s: %s", label, scratch.c_str());
    return false;
}

}  // namespace

void DebugConsoleView::Toggle()
{
    DebugConsole& console = DebugConsole::Instance();
    if (console.PanelState() == DebugPanelState::Hidden) {
        // Passing the model's own current tab reopens the console on the page it was last on.
        console.ShowPanel(console.CurrentTab());
    } else {
        console.HidePanel();
    }
}

bool DebugConsoleView::Covers(float x, float y) const
{
    // The right and bottom edges are outside, so the empty area set when nothing is drawn (all
    // zeros) covers no point, not even 0,0.
    return x >= _area.x0 && x < _area.x1 && y >= _area.y0 && y < _area.y1;
}

// Reads the current ImGui window, so it must be called between Begin and End of the console window
// and outside its child regions, which would give their own rectangle.
void DebugConsoleView::RememberWindow()
{
    const ImVec2 p = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    _area = Area{p.x, p.y, p.x + size.x, p.y + size.y};
}

void DebugConsoleView::Draw(float screenWidth, float screenHeight)
{
    // Cleared first, so a hidden console, which returns early below, stops claiming presses.
    _area = Area{};
    DebugConsole& console = DebugConsole::Instance();
    if (console.PanelState() == DebugPanelState::AwaitingCode) {
        // The pivot of 0.5, 0.5 puts the window's centre, not its corner, on this point, so the
        // prompt stays centred whatever size it takes.
        ImGui::SetNextWindowPos(ImVec2(screenWidth * 0.5f, screenHeight * 0.3f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::Begin("Debug console", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse);
        ImGui::TextUnformatted("Entry code");
        // Only on the frame the prompt appears; asking each frame would pull the focus back from
        // the buttons.
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        const bool entered = ImGui::InputText("##code", _code, sizeof _code,
                                              ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_Password);
        if (entered || ImGui::Button("Open")) {
            if (!console.EnterCode(_code)) ImGui::OpenPopup("wrong");
            // Wiped after each attempt, right or wrong, so the code does not linger in the member
            // and a retry starts empty.
            std::memset(_code, 0, sizeof _code);
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) console.HidePanel();
        if (ImGui::BeginPopup("wrong")) {
            ImGui::TextUnformatted("Wrong code");
            ImGui::EndPopup();
        }
        RememberWindow();
        ImGui::End();
        return;
    }
    if (!console.IsPanelShown()) return;

    // Appearing applies the place and size each time the window comes up, and leaves the user free
    // to move and resize it while it is open.
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(screenWidth - 16.0f, screenHeight * 0.62f), ImGuiCond_Appearing);
    bool open = true;
    // Begin returns false when the window is collapsed or clipped. The pages are skipped then, but
    // End below must still be called.
    const bool expanded = ImGui::Begin("Debug console", &open, ImGuiWindowFlags_NoCollapse);
    RememberWindow();
    if (expanded) {
        // The model's tab wins when it changed (a widget opened the console on a tab); a
        // click on another tab changes the model.
        DebugTab wanted = console.CurrentTab();
        // The object tree is part of the Inspector page, so Hierarchy leads there. Tabs with no
        // page of their own fall back to Console, so wanted is always one of the four drawn below.
        if (wanted == DebugTab::Hierarchy) wanted = DebugTab::Inspector;
        if (wanted != DebugTab::Options && wanted != DebugTab::Inspector && wanted != DebugTab::GameEvents) {
            wanted = DebugTab::Console;
        }
        // True when the model moved since the last draw. It is also true on the first draw,
        // because _drawnTab starts as Profiler, which wanted can never be.
        const bool force = wanted != _drawnTab;
        DebugTab selected = wanted;
        if (ImGui::BeginTabBar("tabs")) {
            const auto tab = [&](const char* name, DebugTab id) {
                const bool shown = ImGui::BeginTabItem(name, nullptr, force && id == wanted ? ImGuiTabItemFlags_SetSelected : 0);
                if (shown) selected = id;
                return shown;
            };
            if (tab("Console", DebugTab::Console)) {
                DrawLog();
                ImGui::EndTabItem();
            }
            if (tab("Options", DebugTab::Options)) {
                DrawOptions();
                ImGui::EndTabItem();
            }
            if (tab("Inspector", DebugTab::Inspector)) {
                DrawInspector();
                ImGui::EndTabItem();
            }
            if (tab(engine::DebugTabName(DebugTab::GameEvents), DebugTab::GameEvents)) {
                DrawGameEvents();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        // On a forced frame the bar may still show the old tab, and writing that back would undo
        // the model's choice, so the bar is heard only on other frames. For example, with Console
        // drawn and wanted, a click makes selected Options; ShowPanel tells the model, _drawnTab
        // becomes Options, and the next frame finds the two equal and forces nothing.
        if (!force && selected != wanted) console.ShowPanel(selected);
        _drawnTab = force ? wanted : selected;
    }
    ImGui::End();
    if (!open) console.HidePanel();
}

void DebugConsoleView::DrawLog()
{
    DebugConsole& console = DebugConsole::Instance();
    ImGui::Text("Lines %zu   Warnings %zu   Errors %zu", console.TotalLogged(), console.WarningCount(), console.ErrorCount());
    ImGui::SameLine();
    if (ImGui::SmallButton("Clear")) console.ClearLog();
    ImGui::SameLine();
    ImGui::Checkbox("Info", &_showInfo);
    ImGui::SameLine();
    ImGui::Checkbox("Follow", &_autoScroll);
    ImGui::Separator();
    ImGui::BeginChild("log", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    // The count is read again at each step, after the Clear button above has acted, so a cleared
    // log is not indexed with an old length.
    for (std::size_t i = 0; i < console.LogLineCount(); ++i) {
        const engine::DebugLogLine& line = console.LogLine(i);
        if (!_showInfo && line.type == engine::LogType::Info) continue;
        ColoredLine(LogColor(line.type), line.text);
    }
    EndFollowedList(_autoScroll);
}

void DebugConsoleView::DrawGameEvents()
{
    DebugConsole& console = DebugConsole::Instance();
    ImGui::Text("Events %zu", console.TotalGameEvents());
    ImGui::SameLine();
    if (ImGui::SmallButton("Clear")) console.ClearGameEvents();
    ImGui::SameLine();
    ImGui::Checkbox("Follow", &_followEvents);
    ImGui::Separator();
    ImGui::BeginChild("events", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (std::size_t i = 0; i < console.GameEventCount(); ++i) {
        const engine::DebugGameEvent& event = console.GameEvent(i);
        // The name only picks the colour; the text shown is the whole record.
        ColoredLine(EventColor(event.name), event.record);
    }
    EndFollowedList(_followEvents);
}

void DebugConsoleView::DrawOptions()
{
    engine::DebugOptions& options = DebugConsole::Instance().Options();
    const std::vector<std::string> categories = options.Categories();
    if (categories.empty()) {
        ImGui::TextDisabled("The game registered no options.");
        return;
    }
    for (const std::string& category : categories) {
        if (!ImGui::CollapsingHeader(category.empty() ? "General" : category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        // Widgets are identified by their label, so the category is pushed to keep equal names
        // under two headings apart. The matching PopID is at the end of the loop body; the
        // continue above runs before the push.
        ImGui::PushID(category.c_str());
        // Copies: a setter or an action may change the registry while we walk it.
        const std::vector<engine::DebugProperty> properties = options.Properties();
        for (const engine::DebugProperty& p : properties) {
            if (p.category != category) continue;
            // A property without a getter shows 0, and one without a setter is plain text.
            float value = p.getter ? p.getter() : 0.0f;
            if (!p.setter) {
                ImGui::Text("%s: %g", p.name.c_str(), static_cast<double>(value));
                continue;
            }
            bool changed = false;
            // A slider needs both ends. With one limit or none the property gets a drag box
            // without bounds, moving by its step or by 0.01 when it gives none.
            if (p.min && p.max) {
                changed = ImGui::SliderFloat(p.name.c_str(), &value, *p.min, *p.max);
            } else {
                changed = ImGui::DragFloat(p.name.c_str(), &value, p.step.value_or(0.01f));
            }
            if (changed) options.SetValue(p.name, value);
        }
        const std::vector<engine::DebugAction> actions = options.Actions();
        for (const engine::DebugAction& a : actions) {
            if (a.category != category) continue;
            if (ImGui::Button(a.name.c_str())) options.Invoke(a.name);
        }
        ImGui::PopID();
    }
}

void DebugConsoleView::DrawInspector()
{
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    const float treeWidth = ImGui::GetContentRegionAvail().x * 0.42f;
    ImGui::BeginChild("tree", ImVec2(treeWidth, 0), true);
    std::vector<engine::Scene*> scenes = world->LoadedScenes();
    // The list is this function's own copy, so the persistent scene can be added to it without
    // touching the world's.
    scenes.push_back(world->DontDestroyOnLoadScene());
    for (engine::Scene* scene : scenes) {
        if (scene == nullptr) continue;
        // The scene's address is the node's id, so two scenes of the same name open and close
        // separately.
        if (ImGui::TreeNodeEx(scene, ImGuiTreeNodeFlags_DefaultOpen, "%s", scene->GetName().c_str())) {
            for (const auto& root : scene->Roots()) DrawObjectTree(*root);
            ImGui::TreePop();
        }
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("fields", ImVec2(0, 0), true);
    engine::GameObject* object = _selected.Get();
    if (object == nullptr) {
        ImGui::TextDisabled("Select an object.");
    } else {
        bool active = object->ActiveSelf();
        // This shows and sets the object's own flag. An object under an inactive parent can be
        // ticked here and still be grey in the tree, which goes by ActiveInHierarchy.
        if (ImGui::Checkbox("##active", &active)) object->SetActive(active);
        ImGui::SameLine();
        ImGui::Text("%s  [%s, layer %d]", object->GetName().c_str(), object->GetTag().c_str(), object->GetLayer());
        engine::Transform* t = object->GetTransform();
        glm::vec3 p = t->GetLocalPosition();
        // DragFloat3 edits three floats in a row starting at x, which is how glm lays out a vec3.
        // The transform is set only on a change, so merely looking at an object never writes to
        // it.
        if (ImGui::DragFloat3("position", &p.x, 0.02f)) t->SetLocalPosition(p);
        glm::vec3 e = t->GetLocalEulerAngles();
        if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t->SetLocalEulerAngles(e);
        glm::vec3 s = t->GetLocalScale();
        if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t->SetLocalScale(s);
        int index = 0;
        for (const auto& c : object->Components()) {
            // The transform has its three rows above and is skipped here, yet it still takes an
            // index, so each id is the component's position in the object's list.
            if (c.get() != static_cast<engine::Component*>(t)) DrawComponent(*c, index);
            ++index;
        }
    }
    ImGui::EndChild();
}

// Draws one row and, when it is open, its children by recursion. Selecting happens on the row's
// text; a click on the arrow only folds or unfolds.
void DebugConsoleView::DrawObjectTree(engine::GameObject& object)
{
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.Children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (_selected.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.58f, 1.0f));
    const bool open = ImGui::TreeNodeEx(&object, flags, "%s", object.GetName().c_str());
    if (!object.ActiveInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) _selected = &object;
    if (open) {
        for (const auto& child : object.Children()) DrawObjectTree(*child);
        // Childless rows come here too: ImGui treats a leaf as open and pushes its id, so the pop
        // is needed for them as well.
        ImGui::TreePop();
    }
}

void DebugConsoleView::DrawComponent(engine::Component& component, int index)
{
    // The index keeps two components of the same type apart, as their headers and field labels are
    // the same.
    ImGui::PushID(index);
    bool enabled = component.IsEnabled();
    if (ImGui::Checkbox("##enabled", &enabled)) component.SetEnabled(enabled);
    ImGui::SameLine();
    const bool open = ImGui::CollapsingHeader(component.TypeName(), ImGuiTreeNodeFlags_DefaultOpen);
    if (open) {
        const engine::TypeInfo* type = engine::ComponentRegistry::Instance().Find(std::type_index(typeid(component)));
        if (type == nullptr) {
            ImGui::TextDisabled("(no serialized fields)");
        } else {
            engine::SaveContext save(component.GetGameObject());
            for (const engine::FieldInfo& field : type->fields) {
                // Fields are edited through their serialized form: write gives the JSON, EditJson
                // changes it, and read puts it back into the component. This lets one editor serve
                // all registered types without knowing their members.
                nlohmann::json value = field.write(&component, save);
                if (EditJson(field.name.c_str(), value, _editText)) {
                    // An edit is a small load of one field: the context gets its tree root before
                    // the read, and the fixups run after it. Keep this order when adding a step.
                    engine::LoadContext load("inspector");
                    load.SetTreeRoot(component.GetGameObject());
                    field.read(&component, value, load);
                    load.RunFixups();
                }
            }
        }
    }
    ImGui::PopID();
}

}  // namespace throng::backend
