/*
 * Tests how typed objects become files and come back, and what is logged when they do not. Save
 * encodes an object as a header and payload in a .dat file; Load reads and decodes it, giving none
 * instead of a partial object on failure. Some tests use Frame and Decode directly, to put
 * hand-made payloads behind a valid header and reach the checks on the payload itself. LogCapture
 * separates the outcomes: a missing file or another type is silent, damaged content gives one Info
 * line, and a failed write gives an Error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include "FreshPrefs.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "saves/Serializer.h"

using engine::Files;
using engine::LogCapture;
using engine::LogType;
using Modules::Saves::Serializer;

namespace {

// Holds a string, a list, a map, a double and a bool, so that hand-made payloads can break the
// reading of different kinds of field.
struct Inventory {
    // Goes into the file header; the offsets in the damaged-file test rely on its 14 bytes.
    static constexpr const char* SAVE_TYPE_NAME = "test.Inventory";
    std::string owner;
    std::vector<int> items;
    std::map<std::string, int> counts;
    double weight = 0.0;
    bool sealed = false;

    template <class Archive>
    void serialize(Archive& ar)
    {
        // The order here is the order in the payload, and the hand-made payloads below follow it;
        // moving a field breaks them.
        ar(owner, items, counts, weight, sealed);
    }
    bool operator==(const Inventory&) const = default;
};

struct Profile {
    static constexpr const char* SAVE_TYPE_NAME = "test.Profile";
    std::string name;
    int level = 0;

    template <class Archive>
    void serialize(Archive& ar)
    {
        ar(name, level);
    }
    bool operator==(const Profile&) const = default;
};

// No SAVE_TYPE_NAME: recorded under its mangled name.
struct Unnamed {
    std::vector<std::string> lines;

    template <class Archive>
    void serialize(Archive& ar)
    {
        ar(lines);
    }
    bool operator==(const Unnamed&) const = default;
};

// Contains itself, so the nesting depth is set by the data alone.
struct Tree {
    static constexpr const char* SAVE_TYPE_NAME = "test.Tree";
    std::vector<Tree> children;

    template <class Archive>
    void serialize(Archive& ar)
    {
        // A tree is stored as its number of children followed by the children, so a leaf is a
        // single zero count and reading goes one call deeper for each level.
        ar(children);
    }
};

Inventory SampleInventory()
{
    return Inventory{"Ada", {3, 1, 4, 1, 5}, {{"gem", 2}, {"key", 1}}, 12.5, true};
}

using SerializerTest = FreshPrefs;

// Puts bytes in place without the Serializer, so files it would not write can be tested. A failed
// ASSERT leaves only this helper; the calling test goes on with the failure recorded.
void WriteRaw(const std::string& path, const std::string& bytes) { ASSERT_TRUE(Files::AtomicReplace(path, bytes)); }

// Little-endian payload pieces, as PortableBinaryOutputArchive writes them.
struct PayloadBuilder {
    std::string bytes = std::string(1, '\1');  // little-endian stream
    PayloadBuilder& U64(std::uint64_t v)
    {
        // Lowest byte first: 258 becomes 2, 1 and six zero bytes. Counts and lengths take this
        // 8-byte form.
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    PayloadBuilder& I32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    PayloadBuilder& Raw(const std::string& s)
    {
        bytes += s;
        return *this;
    }
    // The length, then the characters without a terminator: "Ada" takes 8 + 3 = 11 bytes.
    PayloadBuilder& String(const std::string& s) { return U64(s.size()).Raw(s); }
};

}  // namespace

TEST_F(SerializerTest, SavesToTheNamedFileAndLoadsItBack)
{
    LogCapture log;
    ASSERT_TRUE(Serializer::Save("inventory", SampleInventory()));
    EXPECT_TRUE(std::filesystem::is_regular_file(Dir() + "/inventory.dat"));
    EXPECT_EQ(Serializer::GetPath("inventory"), Dir() + "/inventory.dat");
    EXPECT_TRUE(Serializer::IsFileExist("inventory"));
    EXPECT_EQ(Serializer::Load<Inventory>("inventory"), SampleInventory());

    // An empty string between two others and one of 3000 characters show that lengths are kept,
    // with no need for a SAVE_TYPE_NAME.
    const Unnamed lines{{"first", "", std::string(3000, 'z')}};
    ASSERT_TRUE(Serializer::Save("lines", lines));
    EXPECT_EQ(Serializer::Load<Unnamed>("lines"), lines);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SerializerTest, LoadOfANameNeverSavedIsNoneWithoutALogLine)
{
    LogCapture log;
    EXPECT_FALSE(Serializer::IsFileExist("never"));
    EXPECT_EQ(Serializer::Load<Inventory>("never"), std::nullopt);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SerializerTest, ASmallerObjectSavedOverALargerOneLoadsAsTheSmaller)
{
    Inventory large = SampleInventory();
    large.owner = std::string(10000, 'L');
    large.items.assign(5000, 7);
    ASSERT_TRUE(Serializer::Save("inventory", large));
    const Inventory small{"Bo", {9}, {}, 0.0, false};
    ASSERT_TRUE(Serializer::Save("inventory", small));

    LogCapture log;
    EXPECT_EQ(Serializer::Load<Inventory>("inventory"), small);
    // The file has exactly the size of the small object, so no tail of the larger one is left
    // behind it.
    EXPECT_EQ(std::filesystem::file_size(Dir() + "/inventory.dat"), Serializer::Encode(small).size());
    // The temporary file beside the target must be gone after a successful save.
    EXPECT_FALSE(Files::Exists(Dir() + "/inventory.dat.tmp"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SerializerTest, AFileHoldingAnotherTypeLoadsAsNoneWithoutALogLineAndStaysIntact)
{
    ASSERT_TRUE(Serializer::Save("shared", Profile{"Ada", 4}));
    ASSERT_TRUE(Serializer::Save("lines", Unnamed{{"a"}}));
    LogCapture log;
    // The three loads pair named with named, unnamed with named and named with unnamed; a
    // differing type name is an ordinary answer, not damage.
    EXPECT_EQ(Serializer::Load<Inventory>("shared"), std::nullopt);
    EXPECT_EQ(Serializer::Load<Profile>("lines"), std::nullopt);
    EXPECT_EQ(Serializer::Load<Unnamed>("shared"), std::nullopt);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(Serializer::Load<Profile>("shared"), (Profile{"Ada", 4}));
}

TEST_F(SerializerTest, DeleteRemovesTheFileAndAMissingFileIsNoFailure)
{
    ASSERT_TRUE(Serializer::Save("gone", Profile{"x", 1}));
    LogCapture log;
    Serializer::Delete("gone");
    EXPECT_FALSE(Serializer::IsFileExist("gone"));
    EXPECT_FALSE(Files::Exists(Dir() + "/gone.dat"));
    // The file is already gone here, and the next name never had one; neither may leave a log
    // line.
    Serializer::Delete("gone");
    Serializer::Delete("never");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SerializerTest, AFileThatCannotBeReadOrDeletedIsOneInfoLine)
{
    // A folder where the file should be: it exists, but reads as no file and will not go.
    const std::string path = Serializer::GetPath("folder");
    // The inner folder matters: an empty directory could be deleted by an ordinary remove call.
    ASSERT_TRUE(std::filesystem::create_directories(path + "/inside"));
    LogCapture log;
    EXPECT_EQ(Serializer::Load<Profile>("folder"), std::nullopt);
    Serializer::Delete("folder");
    // One line from Load and one from Delete, each of them Info.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Count(LogType::Info), 2u);
    EXPECT_TRUE(log.Contains(LogType::Info, "cannot be read"));
    EXPECT_TRUE(log.Contains(LogType::Info, "not deleted"));
    EXPECT_TRUE(Serializer::IsFileExist("folder"));
}

TEST_F(SerializerTest, ASaveThatCannotBeWrittenReportsFalseAndKeepsNothing)
{
    LogCapture log;
    // Save does not create the missing folder; it returns false and logs one Error.
    EXPECT_FALSE(Serializer::Save("no-such-folder/inventory", SampleInventory()));
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_FALSE(Serializer::IsFileExist("no-such-folder/inventory"));
}

// A refused load is information for whoever looks, not a warning the overlay counts.
TEST_F(SerializerTest, DamagedFilesLoadAsNoneWithOneInfoLine)
{
    const std::string good = Serializer::Encode(SampleInventory());
    const std::size_t name = 14;  // "test.Inventory"
    // The layout the offsets rest on: 16 bytes with magic, version and name length, then the name,
    // 8 bytes of payload length and 8 of checksum. With a 14-byte name the length is at 30, the
    // checksum at 38 and the payload at 46.
    const std::size_t header = 16 + name + 16;
    const std::size_t lengthAt = 16 + name;
    const std::size_t checksumAt = lengthAt + 8;
    // Makes sure that the cuts and flips up to 12 bytes into the payload really fall inside it.
    ASSERT_GT(good.size(), header + 20);

    auto truncated = [&](std::size_t size) { return good.substr(0, size); };
    auto flipped = [&](std::size_t at) {
        std::string bytes = good;
        // Changes a single bit, so the result always differs from the original: a name length of
        // 14 becomes 46.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    auto withU64 = [&](std::size_t at, std::uint64_t v) {
        std::string bytes = good;
        // Overwrites eight bytes in place, lowest first as in the header, so the total size stays
        // the same.
        for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
        return bytes;
    };
    struct Case {
        std::string name;
        std::string bytes;
        const char* message;  // part of the line
    };
    // A damaged type name has to fail the checksum; taken as another type, it would be refused
    // silently. The flipped payload length turns 87 into 119, more than the file holds, so it
    // reads as truncated. The declared 2^62 bytes must be refused by comparison with what is
    // there, not by trying to read them.
    const Case cases[] = {
        {"empty file", "", "empty"},
        {"truncated to 1 byte", truncated(1), "truncated header"},
        {"truncated inside the magic", truncated(5), "truncated header"},
        {"truncated before the name length", truncated(15), "truncated header"},
        {"truncated inside the type name", truncated(20), "truncated header"},
        {"truncated inside the checksum", truncated(header - 1), "truncated header"},
        {"truncated after the header", truncated(header), "truncated payload"},
        {"truncated inside the payload", truncated(header + 10), "truncated payload"},
        {"last byte missing", truncated(good.size() - 1), "truncated payload"},
        {"one byte appended", good + '\0', "after the payload"},
        {"wrong magic", "NOTASAVE" + good.substr(8), "wrong magic"},
        {"flipped magic byte", flipped(0), "wrong magic"},
        {"flipped version byte", flipped(8), "format version"},
        {"flipped name length byte", flipped(12), "truncated"},
        {"name length beyond the limit", flipped(14), "type name of"},
        {"flipped type name byte", flipped(16), "checksum"},
        {"flipped payload length byte", flipped(lengthAt), "truncated payload"},
        {"huge declared length", withU64(lengthAt, std::uint64_t(1) << 62), "4611686018427387904 bytes declared"},
        {"flipped checksum byte", flipped(checksumAt + 3), "checksum"},
        {"flipped endianness byte", flipped(header), "checksum"},
        {"flipped payload byte", flipped(header + 12), "checksum"},
        {"flipped last byte", flipped(good.size() - 1), "checksum"},
    };
    const std::string path = Serializer::GetPath("damaged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(path, c.bytes);
        // A new capture for each case, opened after the write, so the single line counted below
        // comes from Load.
        LogCapture log;
        EXPECT_EQ(Serializer::Load<Inventory>("damaged"), std::nullopt);
        // Ends the test if there is no line, since the checks below index the first one.
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType::Info);
        EXPECT_NE(log.Entries()[0].message.find(path), std::string::npos) << log.Entries()[0].message;
        EXPECT_NE(log.Entries()[0].message.find(c.message), std::string::npos) << log.Entries()[0].message;
    }
}

TEST_F(SerializerTest, HostilePayloadsInAnIntactFileAreRefusedBeforeTheyAllocate)
{
    struct Case {
        const char* name;
        std::string payload;
        const char* message;
    };
    // owner "", no items, no counts, weight 0, sealed
    const std::string tail = PayloadBuilder{}.U64(0).U64(0).U64(0).Raw(std::string(8, '\0')).Raw("\1").bytes.substr(1);
    // Counts must be checked against the bytes that remain before memory is reserved: the first
    // row declares 2^40 characters with 3 bytes left. The remaining rows break the bool, the
    // endianness byte or the end of the payload.
    const Case cases[] = {
        {"string of 2^40 chars", PayloadBuilder{}.U64(std::uint64_t(1) << 40).Raw("abc").bytes, "declares 1099511627776"},
        {"list of 2^35 ints", PayloadBuilder{}.String("Ada").U64(std::uint64_t(1) << 35).I32(1).bytes, "declares"},
        {"map of 2^60 entries", PayloadBuilder{}.String("").U64(0).U64(std::uint64_t(1) << 60).bytes, "declares"},
        {"bool byte 2", PayloadBuilder{}.String("").U64(0).U64(0).Raw(std::string(8, '\0')).Raw("\2").bytes,
         "bad bool"},
        {"endianness byte 7", "\7" + tail, "endianness"},
        {"ends inside the double", PayloadBuilder{}.String("").U64(0).U64(0).Raw("\0\0\0").bytes, "ends early"},
        {"a byte after the object", PayloadBuilder{}.Raw(tail).Raw("x").bytes, "1 bytes left"},
        {"empty payload", "", "ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Frame supplies a matching length and checksum, so the refusal has to come from reading
        // the payload.
        const std::string file = Serializer::Frame("test.Inventory", c.payload);
        EXPECT_EQ(Serializer::Decode<Inventory>(file, "crafted"), std::nullopt);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType::Info);
        EXPECT_NE(log.Entries()[0].message.find(c.message), std::string::npos) << log.Entries()[0].message;
    }

    // The well-formed neighbour of those cases reads.
    LogCapture log;
    EXPECT_EQ(Serializer::Decode<Inventory>(Serializer::Frame("test.Inventory", PayloadBuilder{}.Raw(tail).bytes), "x"),
              (Inventory{"", {}, {}, 0.0, true}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SerializerTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack)
{
    PayloadBuilder deep;
    // Eight bytes buy one level, so 100000 levels take only about 800 KB; the size of the payload
    // is no guard against the depth.
    for (int i = 0; i < 100000; ++i) deep.U64(1);  // each tree holds one child...
    deep.U64(0);                                   // ...down to a leaf
    LogCapture log;
    EXPECT_FALSE(Serializer::Decode<Tree>(Serializer::Frame("test.Tree", deep.bytes), "deep").has_value());
    EXPECT_TRUE(log.Contains(LogType::Info, "nested deeper"));

    // A tree of ordinary depth is fine.
    Tree tree;
    Tree* node = &tree;
    // Steps down into each new child, giving 20 levels below the root. The pointers stay valid
    // because no list grows past its first element.
    for (int i = 0; i < 20; ++i) node = &node->children.emplace_back();
    // Drops the line from the refused tree, so the check for silence covers the ordinary one
    // alone.
    log.Clear();
    EXPECT_TRUE(Serializer::Decode<Tree>(Serializer::Encode(tree), "tree").has_value());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SerializerTest, ABigEndianPayloadReadsTheSame)
{
    std::string payload = std::string(1, '\0');           // big-endian stream
    // The explicit lengths keep the zero bytes, at which a plain literal would end. The last of
    // the eight bytes carries the length 2.
    payload += std::string("\0\0\0\0\0\0\0\2", 8) + "ab";  // name
    // 1 * 256 + 2 = 258; read in the wrong byte order the same four bytes would give 33619968.
    payload += std::string("\0\0\1\2", 4);                 // level 258
    LogCapture log;
    EXPECT_EQ(Serializer::Decode<Profile>(Serializer::Frame("test.Profile", payload), "be"), (Profile{"ab", 258}));
    EXPECT_TRUE(log.Entries().empty());
}
