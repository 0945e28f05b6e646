#include "saves/Serializer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace Modules::Saves {

using engine::Files;
using engine::Log;

namespace {

constexpr std::size_t PREFIX_SIZE = 16;  // magic, version, type-name length
constexpr std::size_t TAIL_SIZE = 16;    // payload length, checksum

void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutU64(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::uint64_t GetLE(std::string_view bytes, std::size_t at, int size)
{
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

}  // namespace

void Serializer::Delete(const std::string& filename)
{
    // Like a refused load, a file that will not go is information: the caller carries on.
    const std::string path = GetPath(filename);
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
        Log::Info("Serializer: '" + path + "' not deleted: " + std::strerror(errno));
    }
}

bool Serializer::IsFileExist(const std::string& filename) { return Files::Exists(GetPath(filename)); }

std::string Serializer::GetPath(const std::string& filename)
{
    return Files::PersistentDataPath() + "/" + filename + ".dat";
}

std::string Serializer::Frame(std::string_view typeName, std::string_view payload)
{
    if (typeName.empty() || typeName.size() > MAX_TYPE_NAME) {
        throw std::length_error("type name of " + std::to_string(typeName.size()) + " bytes");
    }
    std::string out;
    out.reserve(PREFIX_SIZE + typeName.size() + TAIL_SIZE + payload.size());
    out.append(MAGIC);
    PutU32(out, FORMAT_VERSION);
    PutU32(out, static_cast<std::uint32_t>(typeName.size()));
    out.append(typeName);
    PutU64(out, payload.size());
    const std::uint64_t checksum = Fnv1a64(payload, Fnv1a64(out));
    PutU64(out, checksum);
    out.append(payload);
    return out;
}

bool Serializer::Unframe(std::string_view bytes, std::string_view typeName, std::string_view source,
                         std::string_view& payload)
{
    // Integrity first (size, magic, version, lengths, checksum), the type last: a damaged
    // file is reported as damaged, and only an intact file can say it holds another type.
    if (bytes.empty()) {
        LogUnreadable(source, "the file is empty");
        return false;
    }
    if (bytes.size() < PREFIX_SIZE) {
        LogUnreadable(source, "truncated header (" + std::to_string(bytes.size()) + " bytes)");
        return false;
    }
    if (bytes.substr(0, MAGIC.size()) != MAGIC) {
        LogUnreadable(source, "not a save file (wrong magic)");
        return false;
    }
    const std::uint64_t version = GetLE(bytes, 8, 4);
    if (version != FORMAT_VERSION) {
        LogUnreadable(source, "format version " + std::to_string(version) + ", expected " +
                                  std::to_string(FORMAT_VERSION));
        return false;
    }
    const std::uint64_t nameSize = GetLE(bytes, 12, 4);
    if (nameSize == 0 || nameSize > MAX_TYPE_NAME) {
        LogUnreadable(source, "damaged header (type name of " + std::to_string(nameSize) + " bytes)");
        return false;
    }
    const std::size_t headerSize = PREFIX_SIZE + nameSize + TAIL_SIZE;
    if (bytes.size() < headerSize) {
        LogUnreadable(source, "truncated header (" + std::to_string(bytes.size()) + " bytes)");
        return false;
    }
    // Compared with what is really there before anything is sized by it.
    const std::uint64_t declared = GetLE(bytes, PREFIX_SIZE + nameSize, 8);
    const std::uint64_t present = bytes.size() - headerSize;
    if (declared > present) {
        LogUnreadable(source, "truncated payload (" + std::to_string(declared) + " bytes declared, " +
                                  std::to_string(present) + " present)");
        return false;
    }
    if (declared < present) {
        LogUnreadable(source, "damaged (" + std::to_string(present - declared) + " bytes after the payload)");
        return false;
    }
    const std::size_t checksumAt = headerSize - 8;
    const std::uint64_t stored = GetLE(bytes, checksumAt, 8);
    const std::uint64_t actual = Fnv1a64(bytes.substr(headerSize), Fnv1a64(bytes.substr(0, checksumAt)));
    if (stored != actual) {
        LogUnreadable(source, "damaged (checksum mismatch)");
        return false;
    }
    // Asking for one type where another was saved is an answer, not a fault: none, quietly.
    if (bytes.substr(PREFIX_SIZE, nameSize) != typeName) return false;
    payload = bytes.substr(headerSize);
    return true;
}

std::uint64_t Serializer::Fnv1a64(std::string_view bytes, std::uint64_t hash)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool Serializer::WriteFile(const std::string& path, const std::string& bytes)
{
    // A temp file renamed over the old one: writing in place would leave a torn file (and
    // the old save gone) if the game died halfway. AtomicReplace logs its own failures.
    return Files::AtomicReplace(path, bytes);
}

bool Serializer::ReadFile(const std::string& path, std::string& bytes)
{
    if (!Files::Exists(path)) return false;
    if (!Files::ReadAll(path, bytes)) {
        LogUnreadable(path, "the file cannot be read");
        return false;
    }
    return true;
}

void Serializer::LogSaveFailure(const std::string& filename, std::string_view what)
{
    Log::Error("Serializer: cannot save '" + filename + "': " + std::string(what));
}

void Serializer::LogUnreadable(std::string_view source, std::string_view what)
{
    Log::Info("Serializer: '" + std::string(source) + "' not loaded: " + std::string(what));
}

}  // namespace Modules::Saves
