#pragma once
// The game run headless in this process, driven by a `--ui` script over a data folder
// of its own, with what it printed kept: the `screen` lines, the other machine lines
// and its log. The tests of every mode driven by its buttons share it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/storage/SqlitePreferences.h"
#include "shell/GameResources.h"

namespace dd::apptest {

namespace fs = std::filesystem;

// One screen line of a run.
struct Shown {
  std::string screen;
  std::vector<std::string> texts;
};

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("discduel-run-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The game runs on a fresh copy of the shipped assets at `assets`, with `from`
  // replaced by `to` in `file`.
  void UseAssetsWith(const fs::path& assets, const std::string& file, const std::string& from, const std::string& to) {
    fs::remove_all(assets);
    fs::copy(DD_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    std::ifstream in(assets / file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(assets / file, std::ios::trunc) << text;
    setenv("DISCDUEL_ASSETS", assets.c_str(), 1);
  }

  // Runs the game headless with the script; keeps what it printed.
  int Play(const std::string& script, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"discduel", "--headless", "--seed",     "3",    "--frames",
                                  "3000",     "--data-dir", dir.string(), "--ui", script};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    CommandLine options;
    if (auto problem = CommandLine::Parse(int(argv.size()), argv.data(), options)) {
      errors = *problem;
      return 2;
    }
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    // The game's log lines go straight to the process's stderr: caught in a file.
    fs::path logFile = dir.string() + ".log";
    std::fflush(stderr);
    int savedStderr = dup(2);
    if (FILE* f = std::fopen(logFile.c_str(), "w")) {
      dup2(fileno(f), 2);
      std::fclose(f);
    }
    int code = RunGame(options);
    std::fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    errors = err.str();
    std::ifstream logged(logFile);
    log.assign(std::istreambuf_iterator<char>(logged), {});
    fs::remove(logFile);
    screens.clear();
    events.clear();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("event", "") == "screen")
        screens.push_back({j["screen"].get<std::string>(), j["texts"].get<std::vector<std::string>>()});
      else if (j.is_object())
        events.push_back(j);
    }
    return code;
  }
  // The texts of the last screen line of that screen; none when it never showed.
  std::vector<std::string> Last(const std::string& screen) const {
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
      if (it->screen == screen) return it->texts;
    return {};
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (const Shown& s : screens)
      // The panel, the banners and the advertising banner stand beside the screens the
      // player moves between, whenever they are ready.
      if (s.screen != "PlayerPanel" && s.screen != "NotificationScreen" && s.screen != "AdBanner")
        names.push_back(s.screen);
    return names;
  }
  // The stored game data record, as JSON.
  nlohmann::json StoredData() {
    auto prefs = SqlitePreferences::Open(dir.string());
    return nlohmann::json::parse(prefs->GetString(GameResources::DATA_KEY, "{}"), nullptr, false);
  }
  int StoredInt(const char* key) {
    auto prefs = SqlitePreferences::Open(dir.string());
    return prefs->GetInt(key, -1);
  }

  fs::path dir;
  std::vector<Shown> screens;
  std::vector<nlohmann::json> events;  // the machine lines other than screens
  std::string errors;
  std::string log;  // the game's log lines
};

inline bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace dd::apptest
