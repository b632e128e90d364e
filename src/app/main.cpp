// discduel: the game, and its data export and import commands.
#include <iostream>

#include "app/CommandLine.h"
#include "app/DataCommands.h"
#include "app/DemoCommands.h"
#include "app/FindOpponentCommand.h"
#include "app/GameApp.h"
#include "app/LinkCommands.h"
#include "app/OnlineMatchCommand.h"
#include "app/ReplayCommand.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "scene/Gallery.h"
#include "scene/SceneConfig.h"

#ifndef DD_BUILD_VERSION
// Used when the build defines no version of its own; the Version command then prints "discduel
// 0.0.0" before the data version.
#define DD_BUILD_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  dd::CommandLine options;
  // A value here means parsing failed: the problem and the usage go to the error stream with exit
  // status 2, whereas asking for help prints the same usage to standard output and returns 0.
  if (auto problem = dd::CommandLine::Parse(argc, argv, options)) {
    std::cerr << "discduel: " << *problem << "\n" << dd::CommandLine::Usage();
    return 2;
  }
  dd::Log log;
  std::string dataDir = options.dataDir.value_or(dd::DataFolder::DefaultPath());
  // Each case but Play returns, so the code below the switch runs for Play alone.
  switch (options.command) {
    case dd::CommandLine::Command::Help:
      std::cout << dd::CommandLine::Usage();
      return 0;
    case dd::CommandLine::Command::Version:
      std::cout << "discduel " << DD_BUILD_VERSION << " (data version " << dd::SceneConfig::LoadShipped(log).version
                << ")\n";
      return 0;
    case dd::CommandLine::Command::DataExport:
      return dd::ExportGameData(dataDir, options.file, log);
    case dd::CommandLine::Command::DataImport:
      return dd::ImportGameData(dataDir, options.file, options.migrate, dd::SceneConfig::LoadShipped(log).version, log);
    case dd::CommandLine::Command::DemoShot:
      return dd::RunDemoShotCommand(options);
    case dd::CommandLine::Command::Gallery:
      return dd::RenderGallery(options.file, std::cerr);
    case dd::CommandLine::Command::FindOpponent:
      return dd::RunFindOpponentCommand(options);
    case dd::CommandLine::Command::InstallUrlHandler:
      return dd::InstallUrlHandlerCommand(log);
    case dd::CommandLine::Command::Play:
      break;
  }
  // The order of these tests decides which mode wins. A headless replay comes before the link, so
  // it never hands one over.
  if (options.replay && options.headless) return dd::RunReplayCommand(options);
  if (options.link)
    if (auto handed = dd::HandLinkToRunningGame(dataDir, *options.link, log)) return *handed;
  // Bot against bot needs no headless flag. Online and Fake leave here only when headless; without
  // the flag they fall through to RunGame, which gets the whole options.
  if (options.play == dd::CommandLine::PlayMode::BotVsBot) return dd::RunBotVsBotCommand(options);
  if (options.play == dd::CommandLine::PlayMode::Online && options.headless) return dd::RunOnlineMatchCommand(options);
  if (options.play == dd::CommandLine::PlayMode::Fake && options.headless) return dd::RunFakeMatchCommand(options);
  return dd::RunGame(options);
}
