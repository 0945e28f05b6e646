#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

// A World with one canvas at the reference resolution, and helpers to add rects and drive
// the pointer one frame at a time.
class UiScene {
public:
    static constexpr float DT = 1.0f / 60.0f;

    UiScene()
    {
        canvasObject = engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }

    // A child rect placed by anchors, pivot, anchored position and size (canvas units).
    engine::GameObject* AddRect(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin,
                                glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size,
                                glm::vec2 pivot = {0.5f, 0.5f})
    {
        auto* g = engine::GameObject::Create(name, (parent ? parent : canvasObject)->GetTransform());
        auto* rt = g->AddComponent<engine::RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return g;
    }
    // A centred rect of the given size and offset from the parent's centre.
    engine::GameObject* AddBox(const std::string& name, engine::GameObject* parent, glm::vec2 position, glm::vec2 size)
    {
        return AddRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    }

    void Down(glm::vec2 p)
    {
        world.GetInput().PushPointerDown(p.x, p.y);
        world.Tick(DT);
    }
    void MoveTo(glm::vec2 p)
    {
        world.GetInput().PushPointerMove(p.x, p.y);
        world.Tick(DT);
    }
    void Up()
    {
        world.GetInput().PushPointerUp();
        world.Tick(DT);
    }
    void Tap(glm::vec2 p)
    {
        Down(p);
        Up();
    }

    engine::World world;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};
