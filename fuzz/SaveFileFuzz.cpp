// Feeds arbitrary bytes to the save-file loader. The first byte picks the route: odd bytes
// go in as a whole file (header checks), even bytes as a payload behind a valid header, so
// that the bounded cereal reads are reached despite the checksum.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <cereal/types/map.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/optional.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/variant.hpp>
#include <cereal/types/vector.hpp>

#include "engine/core/Log.h"
#include "saves/Serializer.h"

namespace {

enum class Slot : std::uint8_t { Head, Body, Feet };

struct Item {
    std::string id;
    std::int32_t count = 0;
    Slot slot = Slot::Head;
    std::optional<float> durability;

    template <class Archive>
    void serialize(Archive& ar)
    {
        ar(id, count, slot, durability);
    }
};

struct SampleRecord {
    static constexpr const char* SAVE_TYPE_NAME = "fuzz.SampleRecord";
    std::int32_t level = 0;
    double playTime = 0.0;
    bool tutorialDone = false;
    std::string name;
    std::vector<std::int32_t> scores;
    std::vector<Item> items;
    std::map<std::string, std::vector<std::string>> notes;
    std::unique_ptr<Item> equipped;
    std::variant<std::int64_t, std::string> tag;

    template <class Archive>
    void serialize(Archive& ar)
    {
        ar(level, playTime, tutorialDone, name, scores, items, notes, equipped, tag);
    }
};

using Modules::Saves::Serializer;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each refused input logs one warning; capture keeps stderr quiet and is dropped per run.
    engine::LogCapture quiet;
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        (void)Serializer::Decode<SampleRecord>(rest, "fuzz");
    } else {
        (void)Serializer::Decode<SampleRecord>(Serializer::Frame(SampleRecord::SAVE_TYPE_NAME, rest), "fuzz");
    }
    return 0;
}

// Writes seed inputs (one per route) for a corpus folder, when run as
//   fuzz_save_file -runs=0 with THRONG_FUZZ_SEEDS=DIR set.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* dir = std::getenv("THRONG_FUZZ_SEEDS");
    if (!dir) return 0;
    SampleRecord r;
    r.level = 7;
    r.playTime = 123.5;
    r.tutorialDone = true;
    r.name = "Ada";
    r.scores = {10, 20, 30};
    r.items = {{"sword", 1, Slot::Body, 0.5f}, {"apple", 3, Slot::Head, std::nullopt}};
    r.notes = {{"a", {"x", "yz"}}, {"b", {}}};
    r.equipped = std::make_unique<Item>(Item{"ring", 1, Slot::Feet, 1.0f});
    r.tag = std::string("t");
    const std::string file = Serializer::Encode(r);
    const std::string header = Serializer::Frame(SampleRecord::SAVE_TYPE_NAME, "");
    std::FILE* f = std::fopen((std::string(dir) + "/whole-file").c_str(), "wb");
    if (f) {
        std::fputc(1, f);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    f = std::fopen((std::string(dir) + "/payload").c_str(), "wb");
    if (f) {
        std::fputc(0, f);
        std::fwrite(file.data() + header.size(), 1, file.size() - header.size(), f);
        std::fclose(f);
    }
    return 0;
}
