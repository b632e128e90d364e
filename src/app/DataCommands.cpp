/*
 * Copies the game's saved record out of a data folder as JSON, and puts such a JSON file back in
 * its place. Both directions pass the text through GameData::Load and GameData::Save, so what is
 * written is the program's own form of the record, not the bytes that came in. Export works from a
 * snapshot of the store; import opens the folder through DataHome, and does so only after the
 * input has passed its checks. Failures are logged and turned into exit codes.
 */
#include "app/DataCommands.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/DataHome.h"
#include "platform/engine/Log.h"
#include "platform/storage/SqlitePreferences.h"
#include "progression/GameData.h"
#include "shell/GameResources.h"

namespace dd {
namespace {

// 16 * 1,048,576 = 16,777,216 bytes; a file of exactly that size still passes.
constexpr size_t kMaxImportBytes = 16u << 20;

// Callers must go by the result, not by `out`: a file over the limit has already filled it when
// false is returned.
bool ReadFile(const std::string& file, std::string& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  if (out.size() > kMaxImportBytes) {
    error = file + " is too large to be game data";
    return false;
  }
  return true;
}

}  // namespace

int ExportGameData(const std::string& dataDir, const std::string& file, const Log& log) {
  // Exporting takes no lock and writes nothing, so it may run beside a game: it shows
  // what that game last saved and never touches the folder, broken or not.
  using Status = SqlitePreferences::Snapshot::Status;
  SqlitePreferences::Snapshot saved = SqlitePreferences::Read(dataDir);
  switch (saved.status) {
    case Status::Missing:
      log.Error("No saved game data in " + dataDir);
      return 1;
    case Status::Broken:
      log.Error(saved.path + " is broken (" + saved.reason +
                "); nothing was exported. The game moves it aside at its next start");
      return 1;
    case Status::Unavailable:
      log.Error("Cannot read " + saved.path + " (" + saved.reason + "); nothing was exported");
      return 1;
    case Status::Read:
      break;
  }
  auto stored = saved.values.find(GameResources::DATA_KEY);
  if (stored == saved.values.end()) {
    log.Error("No saved game data in " + dataDir);
    return 1;
  }
  GameData::LoadReport report;
  GameData data = GameData::Load(PrefValueText(stored->second), &report);
  // Only an unreadable record stops an export. Lesser problems in the report are let through here,
  // while import refuses a file that has any.
  if (report.unreadable()) {
    log.Error("The saved game data in " + saved.path + " is unreadable (" + report.problems.front() + ")");
    return 1;
  }
  std::string json = data.Save();
  if (file.empty()) {
    std::cout << json << "\n";
    return 0;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << json << "\n";
  // A failed open leaves the stream in a failed state and turns the write into a no-op, so this
  // one test catches that case too.
  if (!out) {
    log.Error("Cannot write " + file);
    return 1;
  }
  return 0;
}

int ImportGameData(const std::string& dataDir, const std::string& file, bool migrate,
                   const std::string& buildDataVersion, const Log& log) {
  std::string text, error;
  if (!ReadFile(file, text, error)) {
    log.Error(error);
    return 2;
  }
  GameData::LoadReport report;
  GameData data = GameData::Load(text, &report);
  if (report.unreadable()) {
    log.Error(file + " is not game data (not a JSON object); nothing was changed");
    return 2;
  }
  if (!report.problems.empty()) {
    for (const std::string& p : report.problems) log.Error(file + ": " + p);
    log.Error(file + " does not read as game data; nothing was changed");
    return 2;
  }
  if (data.version != buildDataVersion && !migrate) {
    log.Error(file + " has data version \"" + data.version + "\" but this build uses \"" + buildDataVersion +
              "\"; the game would migrate it, which resets money, stars, experience and skins. Pass --migrate "
              "to import it anyway. Nothing was changed");
    return 2;
  }
  // Opened this late so that a refused file neither creates nor locks the folder. `home` owns the
  // lock, which therefore covers both the write and the flush below.
  auto home = DataHome::Open(dataDir, log, &error);
  if (!home) {
    log.Error(error + "; quit it first. Nothing was changed");
    return 1;
  }
  // Open also succeeds with a store that lives only in memory, when the folder cannot be created
  // or locked. Without this test the import would report success and be lost at exit.
  if (!home->saves) {
    log.Error("The data folder " + dataDir + " cannot be written; nothing was changed");
    return 1;
  }
  // Stored as the game itself would write it; a record of another version (let in by
  // --migrate) is migrated by the next start.
  home->prefs->SetString(GameResources::DATA_KEY, data.Save());
  if (!home->prefs->Flush()) {
    log.Error("Could not store the game data in " + dataDir);
    return 1;
  }
  log.Info("Imported " + file + " into " + dataDir);
  return 0;
}

}  // namespace dd
