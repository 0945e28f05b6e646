#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// Walks a root canvas's active objects in drawing order (parent before children, children
/// in sibling order, so later means on top) with each object's layout and group effect.
/// Allocation-free; the draw list and the event system's raycast share it.
class CanvasWalker {
public:
    struct Node {
        GameObject* object = nullptr;
        RectTransform::Frame frame;
        /// frame.ScreenRect(), screen pixels.
        Rect screenRect;
        CanvasGroup::Effect groups;
    };

    CanvasWalker() = delete;

    /// Calls visit(const Node&) for the canvas's object and each active descendant.
    template <class F> static void Walk(const Canvas& canvas, F&& visit)
    {
        GameObject* root = canvas.GetGameObject();
        if (!root->ActiveInHierarchy()) return;
        Node node;
        node.object = root;
        node.frame = RectTransform::CanvasFrame(canvas);
        node.screenRect = node.frame.ScreenRect();
        node.groups = CanvasGroup::EffectOn(*root);
        visit(static_cast<const Node&>(node));
        VisitChildren(node, visit);
    }

private:
    template <class F> static void VisitChildren(const Node& parent, F& visit)
    {
        // Index loop: visitors do not change the tree, but stay safe if one ever does.
        for (std::size_t i = 0; i < parent.object->Children().size(); ++i) {
            GameObject* child = parent.object->Children()[i].get();
            if (!child->ActiveSelf()) continue;
            Node node;
            node.object = child;
            const RectTransform* rt = child->GetComponent<RectTransform>();
            node.frame = rt != nullptr ? rt->ChildFrame(parent.frame) : parent.frame;
            node.screenRect = node.frame.ScreenRect();
            node.groups = CanvasGroup::Apply(*child, parent.groups);
            visit(static_cast<const Node&>(node));
            VisitChildren(node, visit);
        }
    }
};

}  // namespace engine
