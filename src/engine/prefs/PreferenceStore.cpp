/*
 * Stores typed settings as rows of one SQLite table and falls back to an in-memory database when
 * the file cannot be used. Opening creates a missing file, checks an existing one and moves a
 * damaged one aside. The first write starts a transaction that later writes join, and Save commits
 * it; closing before that loses those writes. Reads use the same connection, so they see pending
 * writes at once. The prepared statements are shared by the methods, so each use has to end in a
 * Reset before the next one starts.
 */
#include "engine/prefs/PreferenceStore.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace engine {

namespace {

// Journal choice: the classic rollback journal (DELETE mode) with synchronous=FULL.
// - A commit either completes or leaves a hot journal that the next open rolls back, so a
//   crash at any point leaves the last committed version, as WAL would.
// - At rest the store is one file: moving a damaged store aside is one rename, with no
//   -wal/-shm files that could be lost or paired with the wrong database.
// - Commits are rare (a persisted value changed, the app quits), so WAL's cheaper commits
//   buy nothing here.
// The column `value` has no declared type, so SQLite keeps each value's storage class
// (INTEGER, REAL, TEXT) exactly as bound; that class is the entry's type.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* PRAGMAS = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL";
constexpr const char* SIDE_FILES[] = {"-journal", "-wal", "-shm"};

std::unique_ptr<PreferenceStore> g_instance;

// SQLite's extended codes carry the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) masked
// with 0xff is 11, SQLITE_CORRUPT. Codes such as busy, read-only or I/O errors don't count as
// damage, so their file is left where it is.
bool IsDamage(int rc)
{
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

int Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    // SQLite may fail without giving a message; the generic text for the code then stands in. On
    // success error keeps its old content.
    if (rc != SQLITE_OK) error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text)
{
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    const char* p = text.data() ? text.data() : "";
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text has to outlive
    // the step and stay put until Reset clears the binding.
    sqlite3_bind_text(stmt, index, p, static_cast<int>(text.size()), SQLITE_STATIC);
}

// Ends the statement's current run and drops its bound pointers. Column text belongs to the
// statement, so callers copy what they need before this.
void Reset(sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

// Forces a file's content, or a folder's entries, to disk. A folder cannot be opened for writing,
// hence the read-only flags; syncing it is what makes a rename inside it last through a power
// loss.
bool SyncPath(const std::string& path, bool folder)
{
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string FolderOf(const std::string& path)
{
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent part, and an empty path could not be opened for the sync; "."
    // names the same folder.
    return dir.empty() ? "." : dir;
}

// Local time to the second, 15 characters, so two calls within a second give the same text;
// MoveAside adds a number in that case.
std::string Timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

// The result of Open is dropped here: a store that could not use its file still works from memory,
// with _persistent false.
PreferenceStore::PreferenceStore(const std::string& path) { Open(path); }

PreferenceStore::~PreferenceStore() { Close(); }

bool PreferenceStore::Open(const std::string& path)
{
    Close();
    // Two rounds at most: the file is damaged, moved aside, and the fresh one is opened.
    for (int round = 0; round < 2; ++round) {
        // Also serves the second round, where MoveAside has just taken the damaged file away and a
        // new one has to be made.
        if (!Files::Exists(path) && !CreateFresh(path)) break;
        std::string reason;
        const OpenResult result = TryOpen(path, reason);
        if (result == OpenResult::Ok) {
            _path = path;
            _persistent = true;
            return true;
        }
        if (result == OpenResult::Failed) {
            // The file may still be readable: its saved progress then shows for this session.
            OpenInMemory();
            std::string error;
            // The copy writes through _set, so the in-memory store has to be open first. If the
            // copy fails, the code below opens another, empty one.
            if (Files::Exists(path) && CopyFrom(path, error)) {
                Log::Error("PreferenceStore: '" + path + "' cannot be written (" + reason +
                           "): the saved progress is shown, but this session's changes will not be kept");
                return false;
            }
            Log::Error("PreferenceStore: cannot open '" + path + "': " + reason);
            break;
        }
        // Without a successful move the damaged file would still be in the way, so a second round
        // would meet it again.
        if (!MoveAside(path, reason)) break;
    }
    Log::Error("PreferenceStore: settings are kept in memory only for this session");
    OpenInMemory();
    return false;
}

// Ok leaves _db and the statements ready for use. Damaged lets Open move the file aside, while
// Failed means the file itself may be good and has to stay. Both of these leave the store closed.
PreferenceStore::OpenResult PreferenceStore::TryOpen(const std::string& path, std::string& reason)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return OpenResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        return OpenResult::Failed;
    }
    // Fresh stores are created complete and renamed into place, so an empty file was never
    // written by us: something truncated it.
    if (st.st_size == 0) {
        reason = "empty file";
        return OpenResult::Damaged;
    }

    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    // The reason arrives as its own string, because Close destroys the connection that owns
    // SQLite's message text. SQLite usually hands back a handle even when opening fails, so that
    // case needs Close too.
    auto fail = [&](int code, std::string why) {
        reason = std::move(why);
        Close();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc, _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
    // A lock held by another connection is waited for up to 2000 ms before SQLite reports busy,
    // which ends as Failed, not Damaged.
    sqlite3_busy_timeout(_db, 2000);

    std::string error;
    // The synchronous setting belongs to the connection and isn't stored in the file, so it is set
    // on each open. Opening reads no content yet, so a file that is no database is found out only
    // once statements run.
    if ((rc = Exec(_db, PRAGMAS, error)) != SQLITE_OK) return fail(rc, error);
    // SQLite quietly opens a write-protected file read-only even when asked for read-write, so
    // success above does not prove that it can be written.
    if (sqlite3_db_readonly(_db, "main") == 1) return fail(SQLITE_READONLY, "file is read-only");

    sqlite3_stmt* check = nullptr;
    // quick_check gives the single row "ok" for a sound file and rows describing the problems
    // otherwise; the first row is enough to decide.
    rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text ? text : "";
    } else {
        verdict = sqlite3_errmsg(_db);
    }
    sqlite3_finalize(check);
    // An error while running the check keeps its own code, so a busy file isn't taken for a
    // damaged one. Only a check that ran and did not say "ok" is turned into SQLITE_CORRUPT.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, verdict);
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);

    if ((rc = Exec(_db, SCHEMA, error)) != SQLITE_OK) return fail(rc, error);
    // A "prefs" table of another shape (another program's file) fails to prepare.
    if (!Prepare()) return fail(SQLITE_CORRUPT, std::string("unexpected layout: ") + sqlite3_errmsg(_db));
    return OpenResult::Ok;
}

bool PreferenceStore::CreateFresh(const std::string& path)
{
    // Built beside the target and renamed into place, so a crash during creation never
    // leaves a half-made store under the real name.
    const std::string tmp = path + ".new";
    ::unlink(tmp.c_str());
    ::unlink((tmp + "-journal").c_str());

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    if (rc == SQLITE_OK) {
        rc = Exec(db, PRAGMAS, error);
        if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA user_version=1", error);
        if (rc == SQLITE_OK) rc = Exec(db, SCHEMA, error);
    } else {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    // The connection is closed before the sync and rename, so that SQLite is done with the file
    // and its journal under the temporary name.
    sqlite3_close(db);
    if (rc != SQLITE_OK || !SyncPath(tmp, false)) {
        // An empty error means that the SQL succeeded and the sync failed.
        if (error.empty()) error = std::strerror(errno);
        Log::Error("PreferenceStore: cannot create '" + tmp + "': " + error);
        ::unlink(tmp.c_str());
        return false;
    }
    // A journal left beside a missing database would be rolled into the new one.
    for (const char* suffix : SIDE_FILES) ::unlink((path + suffix).c_str());
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("PreferenceStore: cannot create '" + path + "': " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The store is already in place, so a failed folder sync does not undo the creation.
    SyncPath(FolderOf(path), true);
    return true;
}

bool PreferenceStore::MoveAside(const std::string& path, const std::string& reason)
{
    const std::string base = path + ".damaged-" + Timestamp();
    std::string dest = base;
    // rename silently replaces an existing target, so a free name is looked for first: base, then
    // base-2, base-3 and so on. Earlier damaged copies are kept this way.
    for (int n = 2; Files::Exists(dest); ++n) dest = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), dest.c_str()) != 0) {
        Log::Error("PreferenceStore: '" + path + "' is damaged (" + reason + ") and cannot be moved to '" +
                   dest + "': " + std::strerror(errno));
        return false;
    }
    // Side files follow their database under its new name (SQLite pairs them by name), and
    // must not stay behind to meet the fresh store.
    for (const char* suffix : SIDE_FILES) {
        const std::string side = path + suffix;
        if (Files::Exists(side) && ::rename(side.c_str(), (dest + suffix).c_str()) != 0) ::unlink(side.c_str());
    }
    SyncPath(FolderOf(path), true);
    Log::Warning("PreferenceStore: '" + path + "' is damaged (" + reason + "); moved it to '" + dest +
                 "' and started a fresh store");
    return true;
}

// Copies the rows of a file that cannot be written into the open in-memory store, all or nothing.
// No BeginWrite is called, so each row commits by itself and a finished copy leaves no unsaved
// changes.
bool PreferenceStore::CopyFrom(const std::string& path, std::string& error)
{
    sqlite3* file = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(file, 2000);
        rc = sqlite3_prepare_v2(file, "SELECT key, value FROM prefs", -1, &rows, nullptr);
    }
    bool ok = rc == SQLITE_OK && _db != nullptr;
    while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        // Binding the column value itself keeps its storage class, and with it the entry's type.
        sqlite3_bind_value(_set, 1, sqlite3_column_value(rows, 0));
        sqlite3_bind_value(_set, 2, sqlite3_column_value(rows, 1));
        ok = sqlite3_step(_set) == SQLITE_DONE;
        Reset(_set);
    }
    // The loop also stops on a read error; only SQLITE_DONE proves that the last row was reached.
    ok = ok && rc == SQLITE_DONE;
    if (!ok) error = file ? sqlite3_errmsg(file) : sqlite3_errstr(rc);
    sqlite3_finalize(rows);
    sqlite3_close(file);
    // Removes the rows copied before the failure, so a partial set is not shown as the saved
    // progress.
    if (!ok) DeleteAll();
    return ok;
}

// Names a type only if the value fits it: an INTEGER of 3000000000 exceeds int and gives Other, as
// do an infinite REAL, a blob and NULL. None means that no row was found.
PreferenceStore::Kind PreferenceStore::KindOf(std::string_view key) const
{
    sqlite3_stmt* row = Lookup(key);
    if (!row) return Kind::None;
    Kind kind = Kind::Other;
    switch (sqlite3_column_type(row, 0)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(row, 0);
        if (v >= INT_MIN && v <= INT_MAX) kind = Kind::Int;
        break;
    }
    case SQLITE_FLOAT:
        if (std::isfinite(sqlite3_column_double(row, 0))) kind = Kind::Float;
        break;
    case SQLITE_TEXT: kind = Kind::String; break;
    default: break;
    }
    Reset(row);
    return kind;
}

std::string PreferenceStore::Describe(std::string_view key) const
{
    sqlite3_stmt* row = Lookup(key);
    if (!row) return "nothing";
    std::string text;
    switch (sqlite3_column_type(row, 0)) {
    case SQLITE_INTEGER: text = "the whole number " + std::to_string(sqlite3_column_int64(row, 0)); break;
    case SQLITE_FLOAT: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", sqlite3_column_double(row, 0));
        text = std::string("the number ") + buf;
        break;
    }
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        // The byte count is asked for after the text, since fetching the text may convert the
        // value and so change its size.
        std::string value(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        // Counts bytes: a text of 25 becomes its first 17 plus three dots, 20 in all. Cutting
        // comes before masking, so a UTF-8 character split here ends up as '?' too.
        if (value.size() > 20) value = value.substr(0, 17) + "...";
        for (char& c : value) {
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
        }
        text = "the text '" + value + "'";
        break;
    }
    case SQLITE_BLOB: text = "a blob of " + std::to_string(sqlite3_column_bytes(row, 0)) + " bytes"; break;
    default: text = "no value"; break;
    }
    Reset(row);
    return text;
}

// Copies the value under the key plus ".refused", so "volume" is kept as "volume.refused"; the
// original entry stays, and an earlier copy is overwritten. HasKey comes first so that a missing
// key starts no transaction.
void PreferenceStore::KeepAside(std::string_view key)
{
    if (!HasKey(key) || !BeginWrite()) return;
    sqlite3_stmt* row = Lookup(key);
    if (!row) return;
    const std::string aside = std::string(key) + ".refused";
    BindText(_set, 1, aside);
    // The value belongs to the row that _get stands on, so that row is reset only after the write.
    sqlite3_bind_value(_set, 2, sqlite3_column_value(row, 0));
    StepWrite(_set, "keep aside", aside);
    Reset(row);
}

void PreferenceStore::OpenInMemory()
{
    Close();
    std::string error;
    // The order matters: the statements compile against the prefs table, so the schema has to
    // exist before Prepare runs.
    if (sqlite3_open(":memory:", &_db) != SQLITE_OK || Exec(_db, SCHEMA, error) != SQLITE_OK || !Prepare()) {
        // Only an out-of-memory condition gets here; the store then answers defaults.
        Log::Error("PreferenceStore: cannot open an in-memory store");
        Close();
    }
    _path.clear();
    _persistent = false;
}

// Compiles the statements once for the life of the connection. On failure the ones already made
// stay set, and both callers then run Close, which finalizes them.
bool PreferenceStore::Prepare()
{
    struct Item {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Item items[] = {
        {&_get, "SELECT value FROM prefs WHERE key = ?1"},
        {&_set, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM prefs"},
        {&_keys, "SELECT key FROM prefs ORDER BY key"},
    };
    for (const Item& item : items) {
        if (sqlite3_prepare_v3(_db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.stmt, nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

void PreferenceStore::Close()
{
    // Statements go first, because sqlite3_close refuses a connection that still has any.
    // Finalizing a null pointer does nothing, so a half-opened or already closed store passes
    // through here as well.
    for (sqlite3_stmt** stmt : {&_get, &_set, &_delete, &_deleteAll, &_keys}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (_db) {
        // Unsaved writes are dropped on purpose: see the class comment.
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
        _db = nullptr;
    }
    _path.clear();
    _persistent = false;
}

bool PreferenceStore::BeginWrite()
{
    if (!_db) return false;
    // Autocommit is off exactly while a transaction is open, so this write joins the pending ones:
    // two setters followed by Save make one commit.
    if (!sqlite3_get_autocommit(_db)) return true;
    // IMMEDIATE takes the write lock now, so a later commit cannot find the file locked.
    std::string error;
    if (Exec(_db, "BEGIN IMMEDIATE", error) != SQLITE_OK) {
        Log::Error("PreferenceStore: cannot start a write: " + error);
        return false;
    }
    return true;
}

// Runs a bound write and frees the statement for the next use, whether or not it worked. The
// setters return nothing, so the log is the only sign of a failure.
void PreferenceStore::StepWrite(sqlite3_stmt* stmt, const char* verb, std::string_view key)
{
    const int rc = sqlite3_step(stmt);
    Reset(stmt);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string("PreferenceStore: cannot ") + verb + " '" + std::string(key) + "': " + sqlite3_errmsg(_db));
    }
}

void PreferenceStore::SetInt(std::string_view key, int value)
{
    if (!BeginWrite()) return;
    BindText(_set, 1, key);
    sqlite3_bind_int64(_set, 2, value);
    StepWrite(_set, "write", key);
}

void PreferenceStore::SetFloat(std::string_view key, float value)
{
    if (!BeginWrite()) return;
    BindText(_set, 1, key);
    // Widening to double is exact, so GetFloat's cast back gives the same float. SQLite stores a
    // NaN as NULL, which then reads as the default.
    sqlite3_bind_double(_set, 2, static_cast<double>(value));
    StepWrite(_set, "write", key);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    if (!BeginWrite()) return;
    BindText(_set, 1, key);
    // An empty value is stored as empty text, so the key exists and GetString returns "" instead
    // of the default.
    BindText(_set, 2, value);
    StepWrite(_set, "write", key);
}

// Returns the shared _get standing on the key's row, which the caller reads and then has to Reset;
// a second Lookup before that would disturb the first. Null stands for a closed store, a missing
// key or a logged read error, and needs no Reset.
sqlite3_stmt* PreferenceStore::Lookup(std::string_view key) const
{
    if (!_get) return nullptr;
    BindText(_get, 1, key);
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) return _get;
    if (rc != SQLITE_DONE) Log::Error("PreferenceStore: cannot read '" + std::string(key) + "': " + sqlite3_errmsg(_db));
    Reset(_get);
    return nullptr;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const
{
    sqlite3_stmt* row = Lookup(key);
    if (!row) return defaultValue;
    int result = defaultValue;
    // Types are not converted: a value written by SetFloat gives the default here, even if it is
    // whole. So does an integer outside the range of int, rather than being cut down.
    if (sqlite3_column_type(row, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 0);
        if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
    }
    Reset(row);
    return result;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const
{
    sqlite3_stmt* row = Lookup(key);
    if (!row) return defaultValue;
    float result = defaultValue;
    if (sqlite3_column_type(row, 0) == SQLITE_FLOAT) result = static_cast<float>(sqlite3_column_double(row, 0));
    Reset(row);
    return result;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    sqlite3_stmt* row = Lookup(key);
    if (!row) return std::string(defaultValue);
    // Starts as the default and is replaced only when the entry is text; an entry of another type
    // is not turned into a string.
    std::string result(defaultValue);
    if (sqlite3_column_type(row, 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        result.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    }
    Reset(row);
    return result;
}

// True for an entry of whatever type, including one that the typed getters answer with their
// default.
bool PreferenceStore::HasKey(std::string_view key) const
{
    sqlite3_stmt* row = Lookup(key);
    if (!row) return false;
    Reset(row);
    return true;
}

// Deleting a missing key is no error, yet it still opens a transaction, so HasUnsavedChanges turns
// true.
void PreferenceStore::DeleteKey(std::string_view key)
{
    if (!BeginWrite()) return;
    BindText(_delete, 1, key);
    StepWrite(_delete, "delete", key);
}

void PreferenceStore::DeleteAll()
{
    if (!BeginWrite()) return;
    StepWrite(_deleteAll, "delete", "all entries");
}

// Includes pending entries and the ".refused" copies. SQLite's default order compares bytes, so
// "Zoom" comes before "audio".
std::vector<std::string> PreferenceStore::Keys() const
{
    std::vector<std::string> keys;
    if (!_keys) return keys;
    while (sqlite3_step(_keys) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_keys, 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(_keys, 0)));
    }
    Reset(_keys);
    return keys;
}

bool PreferenceStore::Save()
{
    // While a batch is open the commit is put off, and true means only that nothing has failed.
    if (_batches > 0) return true;
    if (!_db || sqlite3_get_autocommit(_db)) return true;
    std::string error;
    if (Exec(_db, "COMMIT", error) != SQLITE_OK) {
        // After a busy error the transaction stays open, so a later Save can try the same writes
        // again.
        Log::Error("PreferenceStore: cannot save '" + _path + "': " + error);
        return false;
    }
    return true;
}

// Holds back Save by counting, so batches may nest: with two open, the inner Commit lowers the
// count from 2 to 1 and writes nothing, and the outer one reaches 0 and commits. The store has to
// outlive the batch.
PreferenceStore::Batch::Batch(PreferenceStore& store) : _store(&store) { ++_store->_batches; }

PreferenceStore::Batch::~Batch()
{
    // A batch dropped without Commit neither saves nor rolls back; its writes stay pending for the
    // next Save.
    if (_store != nullptr) --_store->_batches;
}

bool PreferenceStore::Batch::Commit()
{
    if (_store == nullptr) return true;
    PreferenceStore* store = _store;
    // Clearing the pointer keeps the destructor from lowering the count a second time, and makes a
    // repeated Commit do nothing.
    _store = nullptr;
    // Has to come before Save, which skips the commit while the count is above zero.
    --store->_batches;
    return store->Save();
}

bool PreferenceStore::HasUnsavedChanges() const { return _db && !sqlite3_get_autocommit(_db); }

// Opens the shared store on first use. The reference holds until ResetInstance, which destroys the
// store along with its unsaved writes; the next call opens the file again.
PreferenceStore& PreferenceStore::Instance()
{
    if (!g_instance) {
        g_instance = std::make_unique<PreferenceStore>(Files::PersistentDataPath() + "/" + FILE_NAME);
    }
    return *g_instance;
}

void PreferenceStore::ResetInstance() { g_instance.reset(); }

}  // namespace engine
