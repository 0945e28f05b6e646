#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/LoadContext.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "sequences/BaseSequence.h"

// Builds an object tree from JSON text (a runner with its targets) in the current World.
inline engine::GameObject* BuildTree(const std::string& json)
{
    engine::LoadContext ctx("sequence-test.json");
    auto prefab = engine::Prefab::FromJson(nlohmann::json::parse(json), ctx);
    EXPECT_TRUE(prefab != nullptr) << ctx.ErrorText();
    if (!prefab) return nullptr;
    engine::GameObject* g = engine::Instantiate(*prefab);
    EXPECT_NE(g, nullptr);
    return g;
}

// A root "Runner" carrying a BaseSequence with the given steps (a JSON array) above the given
// children (a JSON array of objects), which the steps name by their path under the runner.
inline BaseSequence* BuildRunner(const std::string& steps, const std::string& children = "[]",
                                 const std::string& extraComponents = "")
{
    engine::GameObject* g = BuildTree(R"({"name": "Runner", "components": [)" + extraComponents +
                                      R"({"type": "BaseSequence", "_sequences": )" + steps + R"(}], "children": )" +
                                      children + "}");
    return g ? g->GetComponent<BaseSequence>() : nullptr;
}
