#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>

#include <cereal/archives/portable_binary.hpp>

#include "saves/BoundedBinaryInputArchive.h"

namespace Modules::Saves {

/// Whole-object save files: one cereal-serialisable T per file at
/// Files::PersistentDataPath() + "/" + filename + ".dat". Main thread only.
///
/// A file is a header and cereal's portable binary payload. Header, little-endian:
///   magic "THRGSAVE" (8 bytes), format version (u32), type-name length n (u32),
///   type name (n bytes), payload length (u64), FNV-1a 64 checksum of every byte of the file
///   but the checksum itself (u64), then the payload.
/// Save replaces the file atomically, so a crash leaves the old or the new file. Load refuses
/// a foreign, truncated or damaged file with one Info line naming the file (a refused load is
/// no fault of the game's, so it does not count as a warning), an intact file of another type
/// silently, and never allocates more than the file's real size for it.
///
/// T must be default-constructible and serialisable by cereal. Its name in the file is
/// T::SAVE_TYPE_NAME when T declares one (give one to types whose files must survive a
/// rename), else the compiler's mangled name of T.
class Serializer {
public:
    Serializer() = delete;

    static constexpr std::string_view MAGIC = "THRGSAVE";
    static constexpr std::uint32_t FORMAT_VERSION = 1;
    static constexpr std::uint32_t MAX_TYPE_NAME = 1024;

    /// Writes data to the file for filename, replacing it atomically. False, with an Error
    /// line, when it could not be written (the old file is then untouched).
    template <class T>
    static bool Save(const std::string& filename, const T& data)
    {
        std::string bytes;
        try {
            bytes = Encode(data);
        } catch (const std::exception& e) {
            LogSaveFailure(filename, e.what());
            return false;
        }
        return WriteFile(GetPath(filename), bytes);
    }

    /// The object in the file for filename; none when there is no file or the file holds
    /// another type (both silently), or when the file cannot be read (with an Info line).
    template <class T>
    static std::optional<T> Load(const std::string& filename)
    {
        const std::string path = GetPath(filename);
        std::string bytes;
        if (!ReadFile(path, bytes)) return std::nullopt;
        return Decode<T>(bytes, path);
    }

    /// Removes the file for filename; a missing file is no failure (a failure is an Info line).
    static void Delete(const std::string& filename);
    /// True when a file exists for filename.
    static bool IsFileExist(const std::string& filename);
    /// Files::PersistentDataPath() + "/" + filename + ".dat".
    static std::string GetPath(const std::string& filename);

    /// The name T is recorded under.
    template <class T>
    static std::string_view TypeName()
    {
        if constexpr (requires { T::SAVE_TYPE_NAME; }) {
            return T::SAVE_TYPE_NAME;
        } else {
            return typeid(T).name();
        }
    }

    /// The whole file content for data. Throws what cereal throws, or std::length_error for
    /// a type name longer than MAX_TYPE_NAME.
    template <class T>
    static std::string Encode(const T& data)
    {
        std::ostringstream payload;
        {
            cereal::PortableBinaryOutputArchive archive(payload,
                                                        cereal::PortableBinaryOutputArchive::Options::LittleEndian());
            archive(data);
        }
        return Frame(TypeName<T>(), payload.str());
    }

    /// The T held in file bytes; none when they are an intact file of another type (silently),
    /// and none with an Info line naming source when they are not a whole, intact file, or
    /// when the payload does not read as exactly one T.
    template <class T>
    static std::optional<T> Decode(std::string_view bytes, std::string_view source)
    {
        std::string_view payload;
        if (!Unframe(bytes, TypeName<T>(), source, payload)) return std::nullopt;
        return DecodePayload<T>(payload, source);
    }

    /// Reads exactly one T from a payload, through BoundedBinaryInputArchive; none with an
    /// Info line when it throws or leaves bytes unread.
    template <class T>
    static std::optional<T> DecodePayload(std::string_view payload, std::string_view source)
    {
        try {
            BoundedBinaryInputArchive archive(payload);
            T value{};
            archive(value);
            if (archive.Remaining() != 0) {
                LogUnreadable(source, std::to_string(archive.Remaining()) + " bytes left after the object");
                return std::nullopt;
            }
            return value;
        } catch (const std::exception& e) {
            LogUnreadable(source, e.what());
            return std::nullopt;
        }
    }

    /// Header + payload (see the class comment).
    static std::string Frame(std::string_view typeName, std::string_view payload);
    /// Checks the header of bytes and finds the payload; false for anything but an intact
    /// file recorded under typeName: silently for an intact file of another type, otherwise
    /// with an Info line naming source and the fault.
    static bool Unframe(std::string_view bytes, std::string_view typeName, std::string_view source,
                        std::string_view& payload);
    /// FNV-1a 64 of bytes, continuing from hash.
    static std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull);

private:
    static bool WriteFile(const std::string& path, const std::string& bytes);
    static bool ReadFile(const std::string& path, std::string& bytes);
    static void LogSaveFailure(const std::string& filename, std::string_view what);
    static void LogUnreadable(std::string_view source, std::string_view what);
};

}  // namespace Modules::Saves
