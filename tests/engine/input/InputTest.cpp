/*
 * Tests the static Input functions, which answer from whichever InputSystem is current, and the
 * conversion between key codes and their names. One test reads with no system set, the other sets
 * a local system, feeds it two frames and clears the pointer again at the end.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using engine::Input;
using engine::InputSystem;
using engine::KeyCode;
using engine::Vector3;

namespace {

TEST(Input, WithoutASystemEverythingIsNeutral)
{
    // The pointer is shared by the whole process, so it is cleared here instead of assumed to be
    // null.
    InputSystem::SetCurrent(nullptr);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(0.0f));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    EXPECT_EQ(Input::ScreenWidth(), InputSystem::DEFAULT_SCREEN_WIDTH);
    EXPECT_EQ(Input::ScreenHeight(), InputSystem::DEFAULT_SCREEN_HEIGHT);
}

TEST(Input, ReadsTheCurrentSystem)
{
    InputSystem input;
    InputSystem::SetCurrent(&input);
    input.SetScreenSize(720, 1280);
    input.PushPointerDown(300, 1000);
    input.PushTouchCount(2);
    input.PushKeyDown(KeyCode::Escape);
    // The pushes above become visible only now, so the reads have to follow this call.
    input.BeginFrame(0.0);

    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1)) << "only the primary pointer has data";
    EXPECT_FALSE(Input::GetMouseButton(2));
    // The pointer has two coordinates; z is filled with 0.
    EXPECT_EQ(Input::MousePosition(), Vector3(300, 1000, 0));
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::ScreenWidth(), 720);
    EXPECT_EQ(Input::ScreenHeight(), 1280);

    input.EndFrame();
    // Applied by the second BeginFrame, where button 0 shows its up edge and is no longer held.
    input.PushPointerUp();
    input.BeginFrame(0.1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(1));
    InputSystem::SetCurrent(nullptr);
}

TEST(KeyCode, NamesRoundTripAndParseLoosely)
{
    // A code in this range without a name of its own would read as "None" and not come back as
    // itself.
    for (int i = 0; i < engine::KEY_CODE_COUNT; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(engine::KeyCodeFromName(engine::KeyCodeName(key)), key) << engine::KeyCodeName(key);
    }
    struct Row {
        const char* name;
        KeyCode key;
    };
    // Letter case is ignored, and a digit key answers to "1" as well as to the "Alpha9" style.
    // Empty, padded or unknown text gives None: "10" is no single digit, and "Enter" is not taken
    // for Return.
    const Row rows[] = {
        {"A", KeyCode::A},           {"a", KeyCode::A},         {"z", KeyCode::Z},
        {"space", KeyCode::Space},   {"F10", KeyCode::F10},     {"f1", KeyCode::F1},
        {"1", KeyCode::Alpha1},      {"0", KeyCode::Alpha0},    {"Alpha9", KeyCode::Alpha9},
        {"leftarrow", KeyCode::LeftArrow}, {"RETURN", KeyCode::Return},
        {"", KeyCode::None},         {"F13", KeyCode::None},    {"AA", KeyCode::None},
        {"10", KeyCode::None},       {"Enter", KeyCode::None},  {" A", KeyCode::None},
    };
    for (const Row& r : rows) EXPECT_EQ(engine::KeyCodeFromName(r.name), r.key) << '"' << r.name << '"';
    EXPECT_STREQ(engine::KeyCodeName(KeyCode::Backspace), "Backspace");
    EXPECT_STREQ(engine::KeyCodeName(static_cast<KeyCode>(500)), "None");
}

}  // namespace
