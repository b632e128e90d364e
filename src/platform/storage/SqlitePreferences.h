#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/LogFn.h"
#include "platform/storage/PrefValue.h"
#include "platform/storage/PreferencesStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dd {

// Preferences in one SQLite file of the data folder. Every value is cached in
// memory, changes wait in memory until Flush, and Flush writes them all in one
// transaction (rollback journal, synchronous=FULL): a kill at any moment leaves the
// file with either the old or the new values, never a mix and never a broken file.
class SqlitePreferences : public PreferencesStore {
  // Only Open can make the token, so every store went through its checks.
  struct Token {
    explicit Token() = default;
  };

 public:
  static constexpr const char* kFileName = "prefs.db";
  // How long to wait for another connection to let go of the file. A save takes
  // milliseconds, but a game saving in a loop can hold it again and again; too short a
  // wait made a reader see no data at all.
  static constexpr int kBusyTimeoutMs = 3000;

  // What a read-only look at DIR/prefs.db found.
  struct Snapshot {
    enum class Status {
      Read,        // values holds every stored value
      Missing,     // there is no store yet
      Broken,      // the file is not a usable database (it is left as it is)
      Unavailable  // it could not be read now (held too long by another program,
                   // no permission, a journal only a writer may replay)
    };
    Status status = Status::Missing;
    std::map<std::string, PrefValue> values;
    std::string path;
    std::string reason;  // why it was not Read
  };

  // Opens DIR/prefs.db, creating the folder and the file when missing. A file that
  // is not a SQLite database (or is corrupted) is renamed to
  // "prefs.db.broken-<UTC timestamp>" and a fresh one is created. When the store
  // cannot be written (a read-only folder, another program holding the file past the
  // busy timeout), logs one line and returns an in-memory store holding the saved
  // values, so the game runs on them without saving; when they cannot even be read,
  // that store starts empty. Never returns null.
  static std::unique_ptr<PreferencesStore> Open(const std::string& dir, LogFn log = {},
                                                int busyTimeoutMs = kBusyTimeoutMs);
  // Reads every value of DIR/prefs.db and writes nothing: no row, no journal replay,
  // no repair, nothing moved. For readers that do not hold the folder lock.
  static Snapshot Read(const std::string& dir, int busyTimeoutMs = kBusyTimeoutMs);

  SqlitePreferences(Token, std::string path, LogFn log);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  int GetInt(const std::string& key, int def = 0) override;
  void SetInt(const std::string& key, int value) override;
  float GetFloat(const std::string& key, float def = 0) override;
  void SetFloat(const std::string& key, float value) override;
  std::string GetString(const std::string& key, const std::string& def = "") override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  std::optional<PrefValue> GetValue(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Flush() override;

  const std::string& path() const { return path_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
  using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

  // Why a file could not be opened, which decides between moving it aside and
  // falling back to memory.
  enum class OpenFailure { None, NotDatabase, Unwritable };
  struct OpenResult {
    std::unique_ptr<SqlitePreferences> store;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
  };

  static OpenResult TryOpen(const std::string& path, const LogFn& log, int busyTimeoutMs);
  // The first read of a file, where one that is not a database shows itself.
  bool QuickCheck(OpenResult& result);
  bool HasPrefsTable();
  static bool MoveAside(const std::string& path, std::string* movedTo, std::string* error);
  bool Prepare();
  bool LoadAll(std::string* error);
  bool Exec(const char* sql, std::string* error);
  bool WritePending(std::string* error);
  void Set(const std::string& key, PrefValue value);

  std::string path_;
  LogFn log_;
  DbPtr db_;
  StmtPtr upsert_;
  StmtPtr remove_;
  std::map<std::string, PrefValue> values_;
  // nullopt = delete the key at the next flush.
  std::map<std::string, std::optional<PrefValue>> pending_;
  bool pendingDeleteAll_ = false;
};

}  // namespace dd
