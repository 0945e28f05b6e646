/*
 * Checks how FieldCodec turns JSON into a struct and back, using the fields the struct lists in
 * its Reflect function. Table holds an optional value and a list of Leg objects, so the pair
 * covers missing keys, nested objects and error pointers that run through an array index. Faults
 * are collected in a LoadContext, and the tests compare its text as well as the values left in the
 * struct.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldList.h"
#include "engine/assets/FieldObject.h"

using namespace engine;

namespace {

// The two texts become part of the messages: JSON_WHAT gives "expected a leg object" for a wrong
// entry, JSON_PLURAL gives "expected an array of legs" for a wrong container.
struct Leg {
    static constexpr const char* JSON_WHAT = "a leg object";
    static constexpr const char* JSON_PLURAL = "legs";
    std::optional<std::string> name;
    float length = 1.0f;
    static void Reflect(FieldList<Leg>& f) { f.Field("name", &Leg::name).Field("length", &Leg::length); }
};

struct Table {
    static constexpr const char* JSON_WHAT = "a table object";
    std::optional<int> height;
    // Besides items, this keeps a fine flag under the same index for each entry, so a refused
    // entry holds its place and later indices do not shift.
    FieldEntries<Leg> legs;
    static void Reflect(FieldList<Table>& f) { f.Field("height", &Table::height).Field("legs", &Table::legs); }
};

}  // namespace

TEST(FieldObject, ReadsPresentValuesAndLeavesTheRestAtTheirDefaults)
{
    LoadContext ctx("t.json");
    Table t;
    ASSERT_TRUE(FieldCodec<Table>::Read(nlohmann::json::parse(R"({"legs": [{"name": "a", "length": 2}, {}]})"), t, ctx))
        << ctx.ErrorText();
    EXPECT_FALSE(t.height.has_value());
    EXPECT_TRUE(t.legs.present);
    ASSERT_EQ(t.legs.items.size(), 2u);
    EXPECT_EQ(t.legs.items[0].name, "a");
    EXPECT_EQ(t.legs.items[0].length, 2.0f);
    EXPECT_FALSE(t.legs.items[1].name.has_value());
    EXPECT_EQ(t.legs.items[1].length, 1.0f);

    SaveContext save(nullptr);
    const nlohmann::json back = FieldCodec<Table>::Write(t, save);
    EXPECT_EQ(back["legs"][0]["length"], 2.0f);
    // back is const, so operator[] cannot create a missing key. The lookup is valid only because
    // the writer emits the absent height as an explicit null.
    EXPECT_TRUE(back["height"].is_null());
}

// Every fault is said with its pointer; the entries that were refused are marked, the
// others still read, and a refused optional value counts as absent.
TEST(FieldObject, RefusalsNameThePointerAndMarkTheEntry)
{
    struct Row {
        const char* json;
        const char* expected;
    };
    const Row rows[] = {
        {R"([])", "t.json: /: expected a table object, got an array"},
        {R"({"hieght": 1})", "t.json: /hieght: unknown key \"hieght\" (expected height, legs)"},
        {R"({"height": 1.5})", "t.json: /height: expected an integer"},
        {R"({"legs": {}})", "t.json: /legs: expected an array of legs, got an object"},
        {R"({"legs": [{"name": "a"}, 7]})", "t.json: /legs/1: expected a leg object, got an integer 7"},
        {R"({"legs": [{"name": 3}, {"name": "b"}]})", "t.json: /legs/0/name: expected a string"},
    };
    for (const Row& row : rows) {
        LoadContext ctx("t.json");
        Table t;
        EXPECT_FALSE(FieldCodec<Table>::Read(nlohmann::json::parse(row.json), t, ctx)) << row.json;
        EXPECT_EQ(ctx.Errors().size(), 1u) << ctx.ErrorText();
        EXPECT_NE(ctx.ErrorText().find(row.expected), std::string::npos) << ctx.ErrorText();
        EXPECT_FALSE(t.height.has_value()) << row.json;
    }

    LoadContext ctx("t.json");
    Table t;
    FieldCodec<Table>::Read(nlohmann::json::parse(R"({"legs": [{"name": 3}, {"name": "b"}]})"), t, ctx);
    ASSERT_EQ(t.legs.fine.size(), 2u);
    EXPECT_FALSE(t.legs.fine[0]);
    EXPECT_FALSE(t.legs.items[0].name.has_value());
    EXPECT_TRUE(t.legs.fine[1]);
    EXPECT_EQ(t.legs.items[1].name, "b");
}
