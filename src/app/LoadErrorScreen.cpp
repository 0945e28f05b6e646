/*
 * Builds a plain full-screen message when the game cannot start, then waits for input to quit.
 * Show clears the loaded scenes and puts a canvas, a background and a label into a new one; Wrap
 * prepares the label's text. The component on the canvas object is there for its Update, which
 * polls for a key, click or touch.
 */
#include "app/LoadErrorScreen.h"

#include "engine/app/Application.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace throng {

// Nothing to list: the component has no fields of its own.
void LoadErrorScreen::Reflect(engine::FieldList<LoadErrorScreen>&) {}

// Copies errors character by character, counting the column since the last break. Each newline in
// errors becomes a blank line, so separate errors stand apart.
std::string LoadErrorScreen::Wrap(const std::string& errors, std::size_t width)
{
    std::string out = "The game could not start: a file is damaged.\n\n";
    std::size_t column = 0;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        const char c = errors[i];
        if (c == '\n') {
            out += "\n\n";
            column = 0;
            continue;
        }
        // Break after a space or a slash once the line is long; very long words are cut.
        if (column >= width || (column + 12 >= width && (c == ' ' || c == '/'))) {
            // With width 52, a space or slash breaks the line from column 40 on, and any character
            // does at column 52. A space is dropped at the break; a slash or other character is
            // kept at the line's end, so paths stay complete.
            if (c != ' ') out += c;
            out += '\n';
            column = 0;
            continue;
        }
        out += c;
        ++column;
    }
    return out + "\n\nPress any key or tap to quit.";
}

void LoadErrorScreen::Show(engine::World& world, const std::string& errors)
{
    // The old scenes go first, so none of their objects remain beside the error screen.
    for (engine::Scene* scene : world.LoadedScenes()) world.UnloadScene(scene);
    world.SetActiveScene(world.CreateScene("LoadError"));
    engine::GameObject* root = engine::GameObject::Create("LoadError");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution({1080.0f, 1920.0f});
    root->AddComponent<LoadErrorScreen>();
    auto fill = [](engine::GameObject* g) {
        auto* rt = g->AddComponent<engine::RectTransform>();
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({1.0f, 1.0f});
        rt->SetSizeDelta({-80.0f, -160.0f});
    };
    engine::GameObject* back = engine::GameObject::Create("Background", root->GetTransform());
    auto* backRect = back->AddComponent<engine::RectTransform>();
    backRect->SetAnchorMin({0.0f, 0.0f});
    backRect->SetAnchorMax({1.0f, 1.0f});
    backRect->SetSizeDelta({0.0f, 0.0f});
    back->AddComponent<engine::Image>()->SetColor(engine::Color{0.12f, 0.05f, 0.05f, 1.0f});
    engine::GameObject* label = engine::GameObject::Create("Message", root->GetTransform());
    fill(label);
    auto* text = label->AddComponent<engine::Text>();
    // The errors are arbitrary text, so they are shown as written and not read as markup.
    text->SetRichText(false);
    text->SetFontSize(34.0f);
    text->SetColor(engine::Color{1.0f, 0.92f, 0.85f, 1.0f});
    text->SetAlignment(engine::Text::Alignment::UpperLeft);
    text->SetText(Wrap(errors, 52));
}

void LoadErrorScreen::Update()
{
    bool pressed = engine::Input::GetMouseButtonDown(0) || engine::Input::TouchCount() > 0;
    // Starts at 1, leaving out key code 0, and ends at the first pressed key; a click or touch
    // skips the scan entirely.
    for (int k = 1; k < engine::KEY_CODE_COUNT && !pressed; ++k) {
        pressed = engine::Input::GetKeyDown(static_cast<engine::KeyCode>(k));
    }
    if (pressed) engine::Application::Quit();
}

}  // namespace throng

THRONG_REGISTER_COMPONENT(throng::LoadErrorScreen, "LoadErrorScreen")
