#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Typed key-value store (int, float, string) kept in one SQLite file.
///
/// Writes go into an open transaction and reach the disk only when Save() commits them.
/// Closing or destroying the store without Save() DROPS every write made since the last
/// Save(): that is the same state a crash would leave, and the store on disk is always a
/// whole committed version. The application calls Save() before it quits.
///
/// A file that is not a readable SQLite store is renamed to "<name>.damaged-<timestamp>"
/// (with a warning naming both paths) and a fresh store starts in its place. If the file
/// cannot be written (read-only, locked by another program), the store runs in memory for
/// the session holding a copy of what the file has, so saved progress still shows; one
/// error line says that this session's changes will not be kept. Main thread only.
class PreferenceStore {
public:
    static constexpr const char* FILE_NAME = "prefs.sqlite";

    /// Opens (or creates) the store at path.
    explicit PreferenceStore(const std::string& path);
    /// Closes without committing: unsaved writes are dropped.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Closes the current file (dropping unsaved writes) and opens path. False when the
    /// file could not be opened and the store fell back to memory.
    bool Open(const std::string& path);
    /// Path of the open file ("" after a fall-back to memory).
    const std::string& Path() const { return _path; }
    /// False when the store runs in memory because its file could not be opened.
    bool IsPersistent() const { return _persistent; }

    /// Writes the entry (replacing any entry of any type under key); on disk after Save().
    void SetInt(std::string_view key, int value);
    /// As SetInt. A NaN is stored as "no value" by SQLite and reads back as the default.
    void SetFloat(std::string_view key, float value);
    /// As SetInt; the text may hold any bytes, NULs included.
    void SetString(std::string_view key, std::string_view value);
    /// The stored value, or defaultValue when the key is absent or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// What an entry holds: Int only for values that fit 32 bits, Float only for finite ones;
    /// anything else (a blob, a null, a huge int) is Other.
    enum class Kind { None, Int, Float, String, Other };
    Kind KindOf(std::string_view key) const;
    /// Copies the entry under key, as it is, to "<key>.refused" (replacing an older copy), so
    /// that a value the game cannot use is kept for a look instead of being overwritten.
    void KeepAside(std::string_view key);
    /// A short description of the entry for messages: its kind and, for a few bytes, its value.
    std::string Describe(std::string_view key) const;

    /// True when the key holds an entry of any type (saved or not).
    bool HasKey(std::string_view key) const;
    /// Removes the entry, if any; on disk after Save().
    void DeleteKey(std::string_view key);
    /// Removes every entry; on disk after Save().
    void DeleteAll();
    /// Every key present, in byte order.
    std::vector<std::string> Keys() const;

    /// Commits every write since the last Save(). True when the store on disk now holds
    /// them (also when there was nothing to commit); false, with an error line, otherwise.
    /// While a Batch is open it commits nothing and returns true: the batch commits.
    bool Save();
    /// True when writes have been made since the last successful Save().
    bool HasUnsavedChanges() const;

    /// Holds the store's Save() calls while it is open, so that several writes (each of
    /// which saves on its own) reach the disk in one commit: a crash or kill at any moment
    /// leaves all of them or none. Commit() ends the batch and saves once; a batch dropped
    /// without Commit() leaves its writes uncommitted, still together, for the next Save().
    /// Batches nest; only the outermost commits.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        /// Ends the batch; the outermost one then saves. The result of that Save().
        bool Commit();

    private:
        PreferenceStore* _store;
    };

    /// The process-wide store at Files::PersistentDataPath()/prefs.sqlite, opened on first use.
    static PreferenceStore& Instance();
    /// Closes the process-wide store (dropping unsaved writes); the next Instance() reopens
    /// it at the then current data path.
    static void ResetInstance();

private:
    enum class OpenResult { Ok, Damaged, Failed };

    OpenResult TryOpen(const std::string& path, std::string& reason);
    bool CreateFresh(const std::string& path);
    bool MoveAside(const std::string& path, const std::string& reason);
    void OpenInMemory();
    // Fills the in-memory store with the entries of the file at path, opened read-only.
    bool CopyFrom(const std::string& path, std::string& error);
    bool Prepare();
    void Close();
    bool BeginWrite();
    void StepWrite(sqlite3_stmt* stmt, const char* verb, std::string_view key);
    sqlite3_stmt* Lookup(std::string_view key) const;

    sqlite3* _db = nullptr;
    std::string _path;
    bool _persistent = false;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _keys = nullptr;
    int _batches = 0;
};

}  // namespace engine
