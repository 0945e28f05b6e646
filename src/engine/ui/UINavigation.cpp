#include "engine/ui/UINavigation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

UINavigation* UINavigation::Current()
{
    World* world = World::Current();
    return world != nullptr ? world->GetSystem<UINavigation>() : nullptr;
}

const std::vector<Selectable*>& UINavigation::Candidates()
{
    _candidates.clear();
    UIEventSystem* ui = UIEventSystem::Current();
    if (ui == nullptr) return _candidates;
    const std::vector<Canvas*>& order = ui->DrawOrder();
    for (auto it = order.rbegin(); it != order.rend() && _candidates.empty(); ++it) {
        CanvasWalker::Walk(**it, [&](const CanvasWalker::Node& node) {
            for (const auto& c : node.object->Components()) {
                auto* s = dynamic_cast<Selectable*>(c.get());
                if (s != nullptr && s->IsInteractable()) _candidates.push_back(s);
            }
        });
    }
    return _candidates;
}

Selectable* UINavigation::Focused()
{
    const std::vector<Selectable*>& all = Candidates();
    if (all.empty()) return nullptr;
    Selectable* current = _focused.Get();
    if (current == nullptr || std::find(all.begin(), all.end(), current) == all.end()) {
        _focused = all.front();
        return all.front();
    }
    return current;
}

void UINavigation::Move(int step)
{
    Selectable* current = Focused();
    if (current == nullptr) return;
    const auto n = static_cast<int>(_candidates.size());
    const auto at = static_cast<int>(std::find(_candidates.begin(), _candidates.end(), current) - _candidates.begin());
    _focused = _candidates[static_cast<std::size_t>(((at + step) % n + n) % n)];
    _shown = true;
}

bool UINavigation::Submit()
{
    Selectable* s = Focused();
    if (s == nullptr) return false;
    _shown = true;
    return UIEventSystem::Click(*s);
}

bool UINavigation::Back()
{
    const std::vector<Selectable*>& all = Candidates();
    for (const char* name : BACK_NAMES) {
        for (Selectable* s : all) {
            if (s->GetGameObject()->GetName() == name) return UIEventSystem::Click(*s);
        }
    }
    return false;
}

bool UINavigation::IsScreenUp(int width, int height)
{
    UIEventSystem* ui = UIEventSystem::Current();
    const Vector2 neutral(NEUTRAL_X * static_cast<float>(width), NEUTRAL_Y * static_cast<float>(height));
    GameObject* hit = ui != nullptr ? ui->Raycast(neutral) : nullptr;
    const auto* rt = hit != nullptr ? hit->GetComponent<RectTransform>() : nullptr;
    // A screen has a backdrop across the whole view; a bar or a button of the play HUD that
    // happens to lie under the point does not make one.
    return rt != nullptr && IsFullScreen(rt->GetScreenRect(), width, height);
}

bool UINavigation::IsFullScreen(const Rect& rect, int width, int height)
{
    return rect.width >= FULL_SCREEN * static_cast<float>(width) && rect.height >= FULL_SCREEN * static_cast<float>(height);
}

Vector2 UINavigation::PressPoint(int width, int height)
{
    if (IsScreenUp(width, height)) {
        if (Selectable* s = Focused()) {
            if (const auto* rt = s->GetGameObject()->GetComponent<RectTransform>()) return rt->GetScreenRect().Center();
        }
    }
    return {NEUTRAL_X * static_cast<float>(width), NEUTRAL_Y * static_cast<float>(height)};
}

void UINavigation::OnFrameStart(float)
{
    const InputSystem* input = InputSystem::Current();
    if (input == nullptr) return;
    // A mouse or finger press hides the focus again, as desktop toolkits do.
    if (input->GetPointerDown() && !_keyPress) _shown = false;
    _keyPress = false;
    if (input->GetKeyDown(KeyCode::Return)) Submit();
    if (input->GetKeyDown(KeyCode::Escape)) Back();
    if (!IsScreenUp(input->ScreenWidth(), input->ScreenHeight())) return;
    if (input->GetKeyDown(KeyCode::Tab) || input->GetKeyDown(KeyCode::DownArrow) ||
        input->GetKeyDown(KeyCode::RightArrow)) {
        Move(1);
    }
    if (input->GetKeyDown(KeyCode::LeftArrow)) Move(-1);
}

}  // namespace engine
