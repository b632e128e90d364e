/*
 * Keeps preferences in a map in memory and saves them to a SQLite file. Opening loads every row of
 * a known kind into that map, so getters do not touch the database. Setters and deletes change the
 * map at once and also note the change as pending; Flush writes the pending changes in one
 * transaction and forgets them only after the commit. When the file cannot be opened for writing,
 * Open hands back a memory store instead, filled with the saved values if they can still be read.
 */
#include "platform/storage/SqlitePreferences.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/storage/MemoryPreferences.h"
#include "platform/storage/StorageLog.h"

namespace dd {

namespace fs = std::filesystem;

namespace {

// Column `kind` of the table: which alternative of PrefValue a row holds.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// Runs at each writable open, hence IF NOT EXISTS. The value column has no declared type, so
// SQLite keeps integers, reals and texts as they are bound, and kind says how to read them back.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value);";

// SQLite leaves the handle null when it cannot allocate one, which is the case the fallback text
// covers.
std::string ErrorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT.
bool IsNotDatabase(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// The default's type selects the kind; a value of another kind gives the default, without
// conversion.
template <typename T>
T Lookup(const std::map<std::string, PrefValue>& values, const std::string& key, T def) {
  auto it = values.find(key);
  if (it == values.end()) return def;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return def;
}

}  // namespace

// close_v2 puts off the real close until the last statement is finalized, so the handle and its
// statements may be destroyed in either order.
void SqlitePreferences::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqlitePreferences::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

SqlitePreferences::SqlitePreferences(Token, std::string path, LogFn log)
    : path_(std::move(path)), log_(std::move(log)) {}

SqlitePreferences::~SqlitePreferences() {
  // Quitting must not lose a set that was never flushed.
  if (!Flush()) StorageLog(log_, "Preferences: final save to " + path_ + " failed");
}

// Tries in turn: the database as it is, a fresh one after moving a broken file aside, the saved
// values read-only, and last an empty memory store. The caller gets a usable store in each of
// these cases and learns of the trouble only from the log.
std::unique_ptr<PreferencesStore> SqlitePreferences::Open(const std::string& dir, LogFn log, int busyTimeoutMs) {
  auto fallback = [&](const std::string& why) -> std::unique_ptr<PreferencesStore> {
    StorageLog(log, "Preferences: cannot write to the data folder " + dir + " (" + why +
                        "); the game runs on without saving settings");
    return std::make_unique<MemoryPreferences>();
  };
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) return fallback(ec ? ec.message() : "not a folder");

  std::string path = (fs::path(dir) / kFileName).string();
  OpenResult result = TryOpen(path, log, busyTimeoutMs);
  // Only a file judged not to be a database is moved. One that merely refuses writes stays in
  // place, since its values may still load below. The second attempt is the last, so a folder that
  // keeps failing cannot cause a loop.
  if (result.failure == OpenFailure::NotDatabase) {
    std::string movedTo, error;
    if (!MoveAside(path, &movedTo, &error)) return fallback(error);
    StorageLog(log, "Preferences: " + path + " is not a usable database (" + result.reason +
                        "); moved it to " + movedTo + " and started with fresh settings");
    result = TryOpen(path, log, busyTimeoutMs);
  }
  if (result.store) return std::move(result.store);
  // Writing was refused, but the saved values may still be read: running on them
  // beats a first run that would hide them, and nothing is written over them.
  Snapshot saved = Read(dir, busyTimeoutMs);
  // Also reached when the retry after a move failed; with no readable file left, the empty
  // fallback is used.
  if (saved.status != Snapshot::Status::Read) return fallback(result.reason);
  StorageLog(log, "Preferences: cannot write " + path + " (" + result.reason +
                      "); the game runs on the saved settings without saving");
  return std::make_unique<MemoryPreferences>(std::move(saved.values));
}

// Loads the saved values without creating the file, running the schema or moving anything aside.
// The status separates a broken file from one that could not be read this time, and reason says
// why.
SqlitePreferences::Snapshot SqlitePreferences::Read(const std::string& dir, int busyTimeoutMs) {
  Snapshot snapshot;
  snapshot.path = (fs::path(dir) / kFileName).string();
  std::error_code ec;
  if (!fs::exists(snapshot.path, ec)) {
    snapshot.reason = "no preferences file";
    return snapshot;
  }
  if (!fs::is_regular_file(snapshot.path, ec)) {
    snapshot.status = Snapshot::Status::Broken;
    snapshot.reason = "not a regular file";
    return snapshot;
  }
  // A local store serves as holder for the connection and the loaded map. Nothing is ever pending
  // in it, so its destructor's Flush returns before touching the read-only database.
  SqlitePreferences store(Token{}, snapshot.path, {});
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(snapshot.path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Taken over before rc is checked: SQLite usually returns a handle even when opening fails, and
  // it must be closed and holds the error text.
  store.db_.reset(raw);
  OpenResult check;
  if (rc != SQLITE_OK) {
    check.failure = IsNotDatabase(rc) ? OpenFailure::NotDatabase : OpenFailure::Unwritable;
    check.reason = ErrorOf(raw);
  } else {
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    std::string error;
    // QuickCheck records its own failure in check, so only a LoadAll failure is filled in here. A
    // sound file without the table passes with no values.
    if (store.QuickCheck(check) && store.HasPrefsTable() && !store.LoadAll(&error)) {
      check.failure = OpenFailure::Unwritable;
      check.reason = error;
    }
  }
  if (check.failure == OpenFailure::None) {
    snapshot.status = Snapshot::Status::Read;
    snapshot.values = std::move(store.values_);
  } else {
    snapshot.status =
        check.failure == OpenFailure::NotDatabase ? Snapshot::Status::Broken : Snapshot::Status::Unavailable;
    snapshot.reason = check.reason;
  }
  return snapshot;
}

bool SqlitePreferences::HasPrefsTable() {
  // A file the game created but never wrote is an empty database, not a broken one.
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), "SELECT 1 FROM sqlite_master WHERE type='table' AND name='prefs'", -1, &raw,
                              nullptr);
  StmtPtr query(raw);
  return rc == SQLITE_OK && sqlite3_step(raw) == SQLITE_ROW;
}

bool SqlitePreferences::QuickCheck(OpenResult& result) {
  sqlite3* raw = db_.get();
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &check, nullptr);
  StmtPtr guard(check);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc != SQLITE_ROW) {
    result.failure = IsNotDatabase(rc) ? OpenFailure::NotDatabase : OpenFailure::Unwritable;
    result.reason = ErrorOf(raw);
    return false;
  }
  // The text belongs to the statement and dies with guard, so it is copied into a string before
  // returning.
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  if (!text || std::string(text) != "ok") {
    result.failure = OpenFailure::NotDatabase;
    result.reason = text ? text : "integrity check failed";
    return false;
  }
  return true;
}

// Makes one attempt at a writable store: open, check, probe by writing, then prepare and load. The
// order matters, as the statements and the load need the table that the schema creates. A store
// dropped on failure has nothing pending, so destroying it writes nothing.
SqlitePreferences::OpenResult SqlitePreferences::TryOpen(const std::string& path, const LogFn& log, int busyTimeoutMs) {
  OpenResult result;
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    result.failure = OpenFailure::NotDatabase;
    result.reason = "not a regular file";
    return result;
  }
  auto store = std::make_unique<SqlitePreferences>(Token{}, path, log);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  // Owned before the check, so a failed open still closes its handle.
  store->db_.reset(raw);
  if (rc != SQLITE_OK) {
    result.failure = IsNotDatabase(rc) ? OpenFailure::NotDatabase : OpenFailure::Unwritable;
    result.reason = ErrorOf(raw);
    return result;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyTimeoutMs);

  // quick_check is the first read of the file, so it is where a file that is not a
  // database, or a damaged one, shows itself.
  if (!store->QuickCheck(result)) return result;
  std::string error;
  // The probe write proves the folder takes the journal and the file takes writes;
  // a read-only folder fails here rather than at the first save.
  if (!store->Exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", &error) ||
      !store->Exec(kSchema, &error) ||
      !store->Exec("REPLACE INTO meta(key, value) VALUES('opened', strftime('%s','now'))",
                   &error) ||
      sqlite3_db_readonly(raw, "main") == 1) {
    // An empty error means that each statement succeeded and only the read-only test stopped the
    // open.
    result.failure = OpenFailure::Unwritable;
    result.reason = error.empty() ? "read-only" : error;
    return result;
  }
  // The schema leaves an existing prefs table alone, so one without a kind column, say, fails here
  // and counts as unusable. Prepare does not fill error, hence the fallback to the connection's
  // message.
  if (!store->Prepare() || !store->LoadAll(&error)) {
    result.failure = OpenFailure::NotDatabase;
    result.reason = error.empty() ? ErrorOf(raw) : error;
    return result;
  }
  result.store = std::move(store);
  return result;
}

bool SqlitePreferences::MoveAside(const std::string& path, std::string* movedTo,
                                  std::string* error) {
  std::string base = path + ".broken-" + UtcStamp();
  std::string target = base;
  std::error_code ec;
  // Looks for a free name, so an earlier broken file is not overwritten: if base is taken it tries
  // base-2, then base-3.
  for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    *error = "cannot move " + path + " aside: " + ec.message();
    return false;
  }
  // A journal left beside the broken file belongs to it; a fresh file must never
  // replay it.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    // Side files take the target's name plus the same suffix, so SQLite still finds them beside
    // the moved database.
    std::string side = path + suffix;
    if (fs::exists(side, ec)) fs::rename(side, target + suffix, ec);
  }
  *movedTo = target;
  return true;
}

// Runs one or more statements separated by semicolons, stopping at the first that fails. *error is
// written only on failure; TryOpen relies on that when it tests for an empty string.
bool SqlitePreferences::Exec(const char* sql, std::string* error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    *error = message ? message : sqlite3_errstr(rc);
  }
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// Compiles the two statements that WritePending reuses for each change. Both take the key as ?1;
// only the upsert has ?2 and ?3. Each is owned before the results are compared, so one that
// compiled is finalized even if the other failed.
bool SqlitePreferences::Prepare() {
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  int a = sqlite3_prepare_v2(db_.get(), "REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)",
                             -1, &upsert, nullptr);
  upsert_.reset(upsert);
  int b = sqlite3_prepare_v2(db_.get(), "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr);
  remove_.reset(remove);
  return a == SQLITE_OK && b == SQLITE_OK;
}

// Rows go straight into values_ and not through Set, so loading leaves nothing pending.
bool SqlitePreferences::LoadAll(std::string* error) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_.get(), "SELECT key, kind, value FROM prefs", -1, &raw, nullptr) !=
      SQLITE_OK) {
    *error = ErrorOf(db_.get());
    return false;
  }
  StmtPtr select(raw);
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    // The length comes from SQLite, not from a terminator, so a zero byte inside the text is kept.
    // The text is fetched first because that call may convert the value and change its byte count.
    std::string key(keyText ? keyText : "", sqlite3_column_bytes(raw, 0));
    switch (sqlite3_column_int(raw, 1)) {
      case kInt: {
        sqlite3_int64 v = sqlite3_column_int64(raw, 2);
        // A hand-edited value beyond 32 bits is clamped, not wrapped.
        values_[key] = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
        break;
      }
      case kFloat:
        values_[key] = static_cast<float>(sqlite3_column_double(raw, 2));
        break;
      case kString: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
        values_[key] = std::string(text ? text : "", sqlite3_column_bytes(raw, 2));
        break;
      }
      default:
        // The row stays in the table but is invisible to reads, until a set, a delete of that key
        // or DeleteAll replaces or removes it.
        StorageLog(log_, "Preferences: ignoring key \"" + key + "\" of unknown kind");
    }
  }
  // The loop ends on any code but a row; only SQLITE_DONE means the whole table was seen. After an
  // error values_ may be partly filled, and both callers then discard it.
  if (rc != SQLITE_DONE) {
    *error = ErrorOf(db_.get());
    return false;
  }
  return true;
}

// Copies first and moves second, since the move empties value. Repeated sets of a key overwrite
// one pending entry, so only the last is written.
void SqlitePreferences::Set(const std::string& key, PrefValue value) {
  values_[key] = value;
  pending_[key] = std::move(value);
}

int SqlitePreferences::GetInt(const std::string& key, int def) { return Lookup(values_, key, def); }
void SqlitePreferences::SetInt(const std::string& key, int value) { Set(key, value); }
float SqlitePreferences::GetFloat(const std::string& key, float def) {
  return Lookup(values_, key, def);
}
void SqlitePreferences::SetFloat(const std::string& key, float value) { Set(key, value); }
std::string SqlitePreferences::GetString(const std::string& key, const std::string& def) {
  return Lookup(values_, key, def);
}
void SqlitePreferences::SetString(const std::string& key, const std::string& value) {
  Set(key, value);
}
bool SqlitePreferences::HasKey(const std::string& key) { return values_.count(key) > 0; }
std::optional<PrefValue> SqlitePreferences::GetValue(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// An empty optional marks a delete. SetInt on a key followed by DeleteKey leaves one pending
// delete and no write of the number; deleting a key the table lacks changes nothing.
void SqlitePreferences::DeleteKey(const std::string& key) {
  values_.erase(key);
  pending_[key] = std::nullopt;
}

// Earlier pending changes are dropped because the wipe covers them. Later sets collect in pending_
// again and are written after it, so DeleteAll followed by SetInt leaves exactly that one key.
void SqlitePreferences::DeleteAll() {
  values_.clear();
  pending_.clear();
  pendingDeleteAll_ = true;
}

// Saves all pending changes or none. With nothing pending it returns true without using the
// database, which the stores discarded by TryOpen and Read depend on.
bool SqlitePreferences::Flush() {
  if (pending_.empty() && !pendingDeleteAll_) return true;
  std::string error;
  // IMMEDIATE takes the write lock at once, so another writer is met here, after waiting up to the
  // busy timeout, and not halfway through the changes.
  if (!Exec("BEGIN IMMEDIATE", &error)) {
    StorageLog(log_, "Preferences: cannot save to " + path_ + ": " + error);
    return false;
  }
  if (!WritePending(&error) || !Exec("COMMIT", &error)) {
    // The rollback has its own error string, so the log still gives the cause of the failed save.
    // SQLite may have rolled back already, in which case this fails harmlessly.
    std::string ignored;
    Exec("ROLLBACK", &ignored);
    StorageLog(log_, "Preferences: cannot save to " + path_ + ": " + error);
    return false;
  }
  // Reached only after the commit; a failed save keeps both for the next Flush.
  pending_.clear();
  pendingDeleteAll_ = false;
  return true;
}

// Must run inside the transaction Flush opened. The wipe comes first, or it would remove the rows
// written for newer sets.
bool SqlitePreferences::WritePending(std::string* error) {
  if (pendingDeleteAll_ && !Exec("DELETE FROM prefs", error)) return false;
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* stmt = value ? upsert_.get() : remove_.get();
    // SQLite refuses to bind to a statement that is still in progress, so it is reset first;
    // clearing drops the values of the previous key.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
      if (const int* i = std::get_if<int>(&*value)) {
        sqlite3_bind_int(stmt, 2, kInt);
        sqlite3_bind_int(stmt, 3, *i);
      } else if (const float* f = std::get_if<float>(&*value)) {
        sqlite3_bind_int(stmt, 2, kFloat);
        // Widening a float to double is exact, so the cast back in LoadAll restores the same
        // number for any finite value.
        sqlite3_bind_double(stmt, 3, *f);
      } else {
        const std::string& s = std::get<std::string>(*value);
        sqlite3_bind_int(stmt, 2, kString);
        sqlite3_bind_text64(stmt, 3, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
    }
    int rc = sqlite3_step(stmt);
    // Reset right after the step, so the reused statement does not stay active into the commit;
    // success is judged by the step's own code.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
      *error = ErrorOf(db_.get());
      return false;
    }
  }
  return true;
}

}  // namespace dd
