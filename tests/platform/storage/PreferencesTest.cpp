/*
 * Holds the memory and SQLite preference stores to one shared contract, then tests what only the
 * file-backed store has to do. Those tests mostly put prefs.db into some state, call
 * SqlitePreferences::Open, and use dynamic_cast to tell a real store from the memory fallback,
 * with LogSink showing what was reported. Changes reach the file at Flush or on destruction, so a
 * folder is reopened to see what was saved. Competing programs are played by raw SQLite
 * connections and by a child process that is killed while saving.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <sys/stat.h>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/storage/SqlitePreferences.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Collects log lines so tests can check that a failure was reported.
struct LogSink {
  std::vector<std::string> lines;
  // The returned function points back at this object, so the sink must stay in place and outlive
  // the store that logs through it. Tests therefore declare the sink before the store.
  LogFn fn() {
    return [this](const std::string& s) { lines.push_back(s); };
  }
  bool Contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

std::vector<std::string> BrokenFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // rfind with position 0 tests for a prefix, so prefs.db itself does not match.
    if (name.rfind("prefs.db.broken-", 0) == 0) found.push_back(e.path().string());
  }
  return found;
}

// Binary mode keeps every byte as stored, which the before-and-after comparisons need. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The store is closed on return, so the caller finds the file free. A failed ASSERT leaves only
// this helper; the calling test goes on with the failure recorded.
void SaveInt(const std::string& dir, const std::string& key, int value) {
  auto p = SqlitePreferences::Open(dir);
  p->SetInt(key, value);
  ASSERT_TRUE(p->Flush());
}

// Another program's connection to a store, holding it in a transaction of the given
// kind ("IMMEDIATE" lets others read but not write, "EXCLUSIVE" shuts them out).
class OtherConnection {
 public:
  // The meta table must already exist, so a store has to be saved in the folder first. EXPECT is
  // used because the ASSERT macros return from the function, which a constructor does not allow.
  OtherConnection(const std::string& dir, const char* kind) {
    EXPECT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, (std::string("BEGIN ") + kind).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // A read or write makes the lock real; BEGIN alone takes it lazily.
    EXPECT_EQ(sqlite3_exec(db_, "REPLACE INTO meta(key, value) VALUES('other', 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Releasing twice does no harm: a ROLLBACK outside a transaction only returns an error, which is
  // ignored here.
  ~OtherConnection() {
    Release();
    sqlite3_close(db_);
  }
  void Release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

// The behaviour every store shares, run against both implementations.
class PreferencesContract : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      store_ = SqlitePreferences::Open(dir_.path(), log_.fn());
      // Open answers a failure with a memory store, so without this check the suite could pass
      // while testing MemoryPreferences twice.
      ASSERT_NE(dynamic_cast<SqlitePreferences*>(store_.get()), nullptr);
    } else {
      store_ = std::make_unique<MemoryPreferences>();
    }
  }
  // Members are destroyed in reverse order, so the store can still save and log on its way out
  // while the sink and the folder exist.
  TempDir dir_;
  LogSink log_;
  std::unique_ptr<PreferencesStore> store_;
};

TEST_P(PreferencesContract, SetGetHasDeleteWithDefaults) {
  PreferencesStore& p = *store_;
  EXPECT_FALSE(p.HasKey("game.sound.enable"));
  EXPECT_EQ(p.GetInt("game.sound.enable", 1), 1);
  EXPECT_EQ(p.GetString("missing", "dflt"), "dflt");
  EXPECT_EQ(p.GetFloat("missing", 2.5f), 2.5f);

  p.SetInt("ads.count", 3);
  p.SetFloat("0.score", 12.75f);
  p.SetString("game.resources.data", "{\"a\":1}");
  EXPECT_TRUE(p.HasKey("ads.count"));
  EXPECT_EQ(p.GetInt("ads.count"), 3);
  EXPECT_EQ(p.GetFloat("0.score"), 12.75f);
  EXPECT_EQ(p.GetString("game.resources.data"), "{\"a\":1}");

  p.DeleteKey("ads.count");
  EXPECT_FALSE(p.HasKey("ads.count"));
  EXPECT_EQ(p.GetInt("ads.count", 9), 9);
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("0.score"));
  EXPECT_FALSE(p.HasKey("game.resources.data"));
  EXPECT_TRUE(p.Flush());
}

// Setting a key replaces its value whatever kind it had. A getter of another kind does not
// convert: after SetFloat("k", 1.5f), GetInt("k", 4) gives the default 4, not 1.
TEST_P(PreferencesContract, KeyHoldsOneKindAndWrongKindReadsDefault) {
  PreferencesStore& p = *store_;
  p.SetInt("k", 5);
  p.SetString("k", "text");
  EXPECT_EQ(p.GetInt("k", -1), -1);
  EXPECT_EQ(p.GetFloat("k", -2.0f), -2.0f);
  EXPECT_EQ(p.GetString("k"), "text");
  p.SetFloat("k", 1.5f);
  EXPECT_EQ(p.GetString("k", "d"), "d");
  EXPECT_EQ(p.GetInt("k", 4), 4);
  EXPECT_EQ(p.GetFloat("k"), 1.5f);
}

// Runs each contract test once per store; the generator puts "Sqlite" or "Memory" in the test name
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqlitePreferences, ValuesRoundTripExactlyThroughTheFile) {
  TempDir dir;
  // The explicit length carries the text past its embedded zero byte. Together with the quotes,
  // the SQL fragment and the multibyte UTF-8, it fails if a value is pasted into a statement or
  // treated as a C string.
  const std::string tricky = std::string("it's \"quoted\"'); DROP TABLE prefs; --\0tail", 43) +
                             " \xE6\x97\xA5\xE6\x9C\xAC";
  const std::string big(1 << 20, 'x');
  {
    auto p = SqlitePreferences::Open(dir.path());
    p->SetInt("min", INT_MIN);
    p->SetInt("max", INT_MAX);
    // This is the smallest positive float, a subnormal, and is lost if the value is flushed to
    // zero or written with too few digits.
    p->SetFloat("tiny", 1e-45f);
    p->SetFloat("huge", 3.4e38f);
    p->SetFloat("tenth", 0.1f);
    p->SetString("tricky", tricky);
    p->SetString("big", big);
    p->SetString("empty", "");
    // The kind changes before anything is flushed; the file must end up with the string alone.
    p->SetInt("kind", 1);
    p->SetString("kind", "now a string");
    ASSERT_TRUE(p->Flush());
  }
  // The first store is gone by now, so these values can only come from the file.
  auto p = SqlitePreferences::Open(dir.path());
  EXPECT_EQ(p->GetInt("min"), INT_MIN);
  EXPECT_EQ(p->GetInt("max"), INT_MAX);
  EXPECT_EQ(p->GetFloat("tiny"), 1e-45f);
  EXPECT_EQ(p->GetFloat("huge"), 3.4e38f);
  EXPECT_EQ(p->GetFloat("tenth"), 0.1f);
  EXPECT_EQ(p->GetString("tricky"), tricky);
  EXPECT_EQ(p->GetString("big"), big);
  EXPECT_TRUE(p->HasKey("empty"));
  // A stored empty string is a value and not a missing key, so the default "d" must not appear.
  EXPECT_EQ(p->GetString("empty", "d"), "");
  EXPECT_EQ(p->GetInt("kind", -1), -1);
  EXPECT_EQ(p->GetString("kind"), "now a string");
}

TEST(SqlitePreferences, PersistsAtFlushAndOnDestruction) {
  TempDir dir;
  auto writer = SqlitePreferences::Open(dir.path());
  writer->SetInt("flushed", 1);
  ASSERT_TRUE(writer->Flush());
  // Leaves one write and one deletion pending on top of the flushed state. The reader below must
  // see neither.
  writer->SetInt("unflushed", 2);
  writer->DeleteKey("flushed");
  EXPECT_EQ(writer->GetInt("unflushed"), 2);  // visible at once
  {
    // A second reader sees only what has been flushed.
    auto reader = SqlitePreferences::Open(dir.path());
    EXPECT_EQ(reader->GetInt("flushed"), 1);
    EXPECT_FALSE(reader->HasKey("unflushed"));
  }
  writer.reset();  // quit without an explicit flush
  auto reopened = SqlitePreferences::Open(dir.path());
  // Destruction has to save pending deletions as well as pending values.
  EXPECT_FALSE(reopened->HasKey("flushed"));
  EXPECT_EQ(reopened->GetInt("unflushed"), 2);
}

TEST(SqlitePreferences, DeleteAllReachesTheFile) {
  TempDir dir;
  {
    auto p = SqlitePreferences::Open(dir.path());
    p->SetInt("a", 1);
    p->SetInt("b", 2);
    ASSERT_TRUE(p->Flush());
    // Both keys are already in the file, so clearing memory alone is not enough. "c" is set after
    // the clearing and has to survive it.
    p->DeleteAll();
    p->SetInt("c", 3);
    ASSERT_TRUE(p->Flush());
  }
  auto p = SqlitePreferences::Open(dir.path());
  EXPECT_FALSE(p->HasKey("a"));
  EXPECT_FALSE(p->HasKey("b"));
  EXPECT_EQ(p->GetInt("c"), 3);
}

TEST(SqlitePreferences, FailedFlushReportsFalseAndKeepsChangesPending) {
  TempDir dir;
  LogSink log;
  // The short timeout keeps the blocked Flush below from waiting long.
  auto p = SqlitePreferences::Open(dir.path(), log.fn(), /*busyTimeoutMs=*/50);
  p->SetInt("n", 7);
  // Another program holding the file blocks the write.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() + "/prefs.db").c_str(), &other), SQLITE_OK);
  // The lock is taken after Open, so that the failure falls on Flush and not on opening.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(p->Flush());
  EXPECT_TRUE(log.Contains("cannot save"));
  EXPECT_EQ(p->GetInt("n"), 7);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Nothing is set again before this second Flush, so the 7 found after reopening shows that the
  // failed one kept its change pending.
  EXPECT_TRUE(p->Flush());
  p.reset();
  EXPECT_EQ(SqlitePreferences::Open(dir.path())->GetInt("n"), 7);
}

TEST(SqlitePreferences, KillDuringFlushesLeavesOldOrNewValues) {
  TempDir dir;
  // Three keys always written together: after any kill they must agree.
  for (int runMs : {3, 11, 29}) {
    bool killed = test::RunAndKill(
        [&](int readyFd) {
          auto p = SqlitePreferences::Open(dir.path());
          // The first round reads 0 and starts at 1; later rounds count on from the last saved
          // number.
          int start = p->GetInt("b");
          for (int i = start + 1; i < start + 100000; ++i) {
            // The number goes at the end of a long text, so "a" carries its own copy of i: for 57
            // it is 20002 characters long and ends in "57".
            p->SetString("a", std::string(20000, 'a') + std::to_string(i));
            p->SetInt("b", i);
            p->SetFloat("c", static_cast<float>(i));
            p->Flush();
            // The ready byte is sent only after the first Flush has returned, which is why the
            // parent can expect b to be at least 1.
            if (i == start + 1) {
              char one = 1;
              [[maybe_unused]] ssize_t n = ::write(readyFd, &one, 1);
            }
          }
        },
        runMs);
    ASSERT_TRUE(killed);
    LogSink log;
    auto p = SqlitePreferences::Open(dir.path(), log.fn());
    ASSERT_NE(dynamic_cast<SqlitePreferences*>(p.get()), nullptr);
    int b = p->GetInt("b");
    EXPECT_GE(b, 1);
    const std::string a = p->GetString("a");
    EXPECT_EQ(a.size(), 20000 + std::to_string(b).size());
    // substr throws when the start lies past the end; the min turns a text that is too short into
    // a failed comparison instead.
    EXPECT_EQ(a.substr(std::min<std::size_t>(a.size(), 20000)), std::to_string(b));
    EXPECT_EQ(p->GetFloat("c"), static_cast<float>(b));
    // The message is evaluated only when the check fails, and then there is a first line to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(BrokenFiles(dir.path()).empty());
  }
}

TEST(SqlitePreferences, FileThatIsNotADatabaseIsMovedAside) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  const std::vector<Case> cases = {
      {"text", [](const std::string& path) {
         std::ofstream(path) << "this is not a database, it is a shopping list\n";
       }},
      {"damaged header", [](const std::string& path) {
         {
           // Open takes the folder, not the file. The inner scope closes the store, and so saves
           // it, before the header is overwritten.
           auto p = SqlitePreferences::Open(fs::path(path).parent_path().string());
           p->SetString("x", std::string(10000, 'x'));
         }
         // Opening for both reading and writing does not truncate the file. Only the first 16
         // bytes change, which is where SQLite keeps its signature; the rest stays as saved.
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(0);
         f << "garbage garbage!";
       }},
      {"folder in the way", [](const std::string& path) { fs::create_directory(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path() + "/prefs.db";
    c.spoil(path);
    LogSink log;
    {
      auto p = SqlitePreferences::Open(dir.path(), log.fn());
      ASSERT_NE(dynamic_cast<SqlitePreferences*>(p.get()), nullptr);
      EXPECT_FALSE(p->HasKey("x"));
      // No Flush follows: the new store's destructor has to save this, and the last check of the
      // loop reads it back.
      p->SetInt("fresh", 1);
    }
    // Moving the file aside is reported once, in a single line, and leaves exactly one renamed
    // entry.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("moved it to"));
    auto broken = BrokenFiles(dir.path());
    ASSERT_EQ(broken.size(), 1u);
    if (std::string(c.name) == "text") {
      EXPECT_EQ(ReadFile(broken[0]), "this is not a database, it is a shopping list\n");
    }
    EXPECT_EQ(SqlitePreferences::Open(dir.path())->GetInt("fresh"), 1);
  }
}

TEST(SqlitePreferences, UnwritableFolderFallsBackToMemory) {
  TempDir dir;
  // A path below a regular file can never be created, whoever runs the test.
  std::ofstream(dir.Sub("file")) << "x";
  LogSink log;
  auto p = SqlitePreferences::Open(dir.Sub("file/data"), log.fn());
  ASSERT_NE(dynamic_cast<MemoryPreferences*>(p.get()), nullptr);
  EXPECT_TRUE(log.Contains("without saving"));
  p->SetInt("still", 4);
  EXPECT_EQ(p->GetInt("still"), 4);
  // The memory store reports success although nothing reaches a disk, so a true result from Flush
  // does not prove that values will last.
  EXPECT_TRUE(p->Flush());
}

TEST(SqlitePreferences, AStoreThatCannotBeWrittenRunsOnItsSavedValues) {
  TempDir dir;
  SaveInt(dir.path(), "n", 7);
  LogSink log;
  {
    // Another program holds the file for writing past the busy timeout.
    OtherConnection other(dir.path(), "IMMEDIATE");
    // An IMMEDIATE transaction still admits readers, so Open can load n but cannot write. It
    // returns a memory store filled with the saved values.
    auto p = SqlitePreferences::Open(dir.path(), log.fn(), /*busyTimeoutMs=*/50);
    ASSERT_NE(dynamic_cast<MemoryPreferences*>(p.get()), nullptr);
    EXPECT_EQ(p->GetInt("n"), 7);
    p->SetInt("n", 8);
    EXPECT_TRUE(p->Flush());
  }
  // One line has to carry both the cause and the consequence.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Contains("cannot write")) << log.lines[0];
  EXPECT_TRUE(log.Contains("without saving")) << log.lines[0];
  // Nothing was written over the saved value.
  EXPECT_EQ(SqlitePreferences::Open(dir.path())->GetInt("n"), 7);
}

TEST(SqlitePreferences, AReadOnlyFolderRunsOnItsSavedValues) {
  TempDir dir;
  const std::string data = dir.Sub("data");
  // Sub only builds a path, so Open creates the folder here.
  SaveInt(data, "n", 7);
  // Permissions do not stop root, so as root the store is opened by a child that
  // gives its rights up first.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  // The child may run as another user, so it needs passage through the outer folder and read
  // access to the file.
  ASSERT_EQ(chmod((data + "/prefs.db").c_str(), 0644), 0);
  // SQLite creates its journal beside the database, so a folder without write permission stops
  // saving even where the file itself is writable.
  ASSERT_EQ(chmod(data.c_str(), 0555), 0);
  // A failed check inside the child would not reach this process's test result, so each outcome
  // gets its own exit code.
  const int status = test::RunInChild([&data] {
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 3;
    LogSink log;
    auto p = SqlitePreferences::Open(data, log.fn());
    if (dynamic_cast<MemoryPreferences*>(p.get()) == nullptr) return 4;  // it wrote?
    if (p->GetInt("n") != 7) return 5;
    return log.lines.size() == 1 && log.Contains("without saving") ? 0 : 6;
  });
  // Gives the write permission back so that TempDir can delete what is inside.
  chmod(data.c_str(), 0755);
  EXPECT_EQ(status, 0) << "3 cannot drop root, 4 opened for writing, 5 lost the value, 6 not one line";
}

TEST(SqlitePreferences, OpenWaitsForAWriterThatLetsGoSoon) {
  TempDir dir;
  SaveInt(dir.path(), "n", 7);
  LogSink log;
  OtherConnection other(dir.path(), "EXCLUSIVE");
  // Well within the busy timeout, as a save of the running game would be.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    other.Release();
  });
  // Uses the default timeout, since Open has to wait out the 400 ms hold instead of falling back
  // to memory.
  auto p = SqlitePreferences::Open(dir.path(), log.fn());
  // The thread uses "other", so it must end before that object does; destroying a std::thread that
  // is still joinable would also end the program.
  release.join();
  EXPECT_NE(dynamic_cast<SqlitePreferences*>(p.get()), nullptr);
  EXPECT_EQ(p->GetInt("n"), 7);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(SqlitePreferences, ReadTellsWhatItFoundAndChangesNothing) {
  using Status = SqlitePreferences::Snapshot::Status;
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> prepare;
    Status status;
    int n;  // the value read, when Read
  };
  // SQLite takes a zero-length file for an empty database, so that case counts as Read with no
  // values, and its n of 0 stands for "not found".
  const std::vector<Case> cases = {
      {"no store", [](const std::string&) {}, Status::Missing, 0},
      {"saved store", [](const std::string& d) { SaveInt(d, "n", 7); }, Status::Read, 7},
      {"empty file", [](const std::string& d) { std::ofstream(d + "/prefs.db"); }, Status::Read, 0},
      {"text file", [](const std::string& d) { std::ofstream(d + "/prefs.db") << "a shopping list\n"; }, Status::Broken,
       0},
      {"folder in the way", [](const std::string& d) { fs::create_directory(d + "/prefs.db"); }, Status::Broken, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.prepare(dir.path());
    const std::string path = dir.Sub("prefs.db");
    // False for a missing entry and for a folder, where there are no bytes to compare.
    const bool isFile = fs::is_regular_file(path);
    const std::string before = isFile ? ReadFile(path) : "";
    // Directory order is unspecified, so the names are sorted before comparing. The list would
    // also reveal a journal left behind or a file moved aside.
    auto names = [&dir] {
      std::vector<std::string> found;
      for (const auto& e : fs::directory_iterator(dir.path())) found.push_back(e.path().filename().string());
      std::sort(found.begin(), found.end());
      return found;
    };
    const std::vector<std::string> namesBefore = names();
    SqlitePreferences::Snapshot s = SqlitePreferences::Read(dir.path());
    EXPECT_EQ(s.status, c.status) << s.reason;
    EXPECT_EQ(s.path, path);
    if (c.status == Status::Read) {
      auto it = s.values.find("n");
      EXPECT_EQ(it == s.values.end() ? 0 : std::get<int>(it->second), c.n);
    } else {
      // Every status other than Read has to come with a reason.
      EXPECT_FALSE(s.reason.empty());
    }
    // Not a byte written, nothing created or moved aside.
    EXPECT_EQ(names(), namesBefore);
    if (isFile) {
      EXPECT_EQ(ReadFile(path), before);
    }
  }
}

TEST(SqlitePreferences, ReadSeesTheSavedValuesWhileAWriterHoldsTheFile) {
  TempDir dir;
  SaveInt(dir.path(), "n", 7);
  using Status = SqlitePreferences::Snapshot::Status;
  {
    // The inner scope ends this transaction before the EXCLUSIVE one below begins; two writers
    // cannot hold the file at once.
    OtherConnection writing(dir.path(), "IMMEDIATE");
    SqlitePreferences::Snapshot s = SqlitePreferences::Read(dir.path(), 50);
    ASSERT_EQ(s.status, Status::Read) << s.reason;
    EXPECT_EQ(std::get<int>(s.values.at("n")), 7);
  }
  OtherConnection shutOut(dir.path(), "EXCLUSIVE");
  SqlitePreferences::Snapshot s = SqlitePreferences::Read(dir.path(), 50);
  // A lock passes, so it is reported apart from Broken, which stands for content that cannot be
  // used.
  EXPECT_EQ(s.status, Status::Unavailable);
  EXPECT_NE(s.reason.find("locked"), std::string::npos) << s.reason;
}

}  // namespace
}  // namespace dd
