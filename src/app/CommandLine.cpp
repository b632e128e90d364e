/*
 * Turns the program's arguments into a CommandLine and refuses those that do not fit together.
 * Parse works in two stages: a loop takes the arguments one by one, and the checks after it judge
 * the finished result, so a rule about two flags belongs after the loop, where their order no
 * longer matters. It answers nothing on success and otherwise a message for the user. The result
 * is filled along the way, so after a message it may be half filled and is not to be used.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <vector>

namespace dd {
namespace {

// Accepts the text only when the whole of it is a number that fits T. from_chars skips no blanks
// and reports overflow, and the check of end refuses a tail: "12" passes, while "", " 12" and
// "12x" fail. A refused text may still have changed out, as "12x" stores 12, so callers must look
// at the result first.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits at the last colon and asks for something before it and a port from 1 to 65535 after it.
// "host:7000" passes; "host", ":7000", "host:0" and "host:70000" do not. The host part is not
// looked at beyond being there.
bool ValidServerAddress(const std::string& text) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  int port = 0;
  return ParseNumber(text.substr(colon + 1), port) && port > 0 && port < 65536;
}

}  // namespace

// Written by hand, apart from the part OnlineOptions supplies, so a flag added to Parse has to be
// added here as well.
std::string CommandLine::Usage() {
  return "usage: discduel [--headless] [--frames N] [--data-dir DIR] [--seed N] [--screenshot FILE.png]\n"
         "                [--window WxH] [--server HOST:PORT] [--demo-table] [--ui SCRIPT] [--clock ISO-8601]\n"
         "                [--ads finish|skip|fail|never-ready] [--link URL]\n"
         "                [--consent allow|deny|cancel|fail] [--share shared|cancel] [--speed real]\n"
         "                [--play bot|bot-vs-bot [--layout N] [--rounds R] [--checkers K] [--speed max]\n"
         "                 [--opponent bot|naive]]\n"
         "       discduel [--headless] --play fake | --play online --fake [--layout N] [--checkers K] [--seed N]\n"
         "       discduel [--headless] --play online --host [--level N] | --join TEXT | --random [--level N]\n"
         "                [--server HOST:PORT] [--record-turns DIR] " +
         OnlineOptions::Usage() +
         "\n"
         "       discduel [--headless] --replay FILE\n"
         "       discduel --headless --demo-shot [--layout N] [--seed N]\n"
         "       discduel --headless --find-opponent [--server HOST:PORT]\n"
         "       discduel --gallery DIR\n"
         "       discduel data export [FILE] [--data-dir DIR]\n"
         "       discduel data import FILE [--migrate] [--data-dir DIR]\n"
         "       discduel --install-url-handler\n"
         "       discduel --version | --help\n";
}

std::optional<std::string> CommandLine::Parse(int argc, const char* const* argv, CommandLine& out) {
  // The program's own name is skipped, which needs an argc of at least 1.
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  // The argument after the current flag, consumed; none at the end of the line.
  auto value = [&]() -> std::optional<std::string> {
    // Moves the loop's own index, so the value is not read again as a flag. It is taken as it
    // stands, a leading dash included: in "--layout -1" the -1 gets as far as the range check and
    // is refused there.
    if (i + 1 >= args.size()) return std::nullopt;
    return args[++i];
  };
  // "data" is a command as the first word alone; further on it is a plain argument like any other.
  // Reading goes on after its two words, so flags may follow.
  if (!args.empty() && args[0] == "data") {
    if (args.size() < 2 || (args[1] != "export" && args[1] != "import"))
      return "data: expected \"export\" or \"import\"";
    out.command = args[1] == "export" ? Command::DataExport : Command::DataImport;
    i = 2;
  }
  std::vector<std::string> positional;
  bool opponentGiven = false;
  bool fakeOnline = false;
  for (; i < args.size(); ++i) {
    // args is not changed after this, so the reference still names the flag once value() has moved
    // the index on.
    const std::string& a = args[i];
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--help" || a == "-h") {
      // The command flags write the same field, so the last one on the line wins. Reading goes on
      // after them, and an error elsewhere in the line is reported instead of the help.
      out.command = Command::Help;
    } else if (a == "--version") {
      out.command = Command::Version;
    } else if (a == "--migrate") {
      out.migrate = true;
    } else if (a == "--demo-shot") {
      out.command = Command::DemoShot;
    } else if (a == "--gallery") {
      auto v = value();
      if (!v || v->empty()) return "--gallery needs a folder";
      out.command = Command::Gallery;
      // The same field as the FILE of the data commands. A plain argument cannot overwrite it,
      // because the gallery allows none.
      out.file = *v;
    } else if (a == "--find-opponent") {
      out.command = Command::FindOpponent;
    } else if (a == "--demo-table") {
      out.demoTable = true;
    } else if (a == "--play") {
      auto v = value();
      if (v && *v == "bot")
        out.play = PlayMode::Bot;
      else if (v && *v == "bot-vs-bot")
        out.play = PlayMode::BotVsBot;
      else if (v && *v == "fake")
        out.play = PlayMode::Fake;
      else if (v && *v == "online")
        out.play = PlayMode::Online;
      else
        return "--play needs bot, bot-vs-bot, fake or online";
    } else if (a == "--fake") {
      // Just noted here and settled after the loop, so --fake may stand before or after --play.
      fakeOnline = true;
    } else if (a == "--host") {
      out.host = true;
    } else if (a == "--join") {
      auto v = value();
      if (!v || v->empty()) return "--join needs the invitation text";
      out.join = *v;
    } else if (auto problem = OnlineOptions::Read(a, value, out.online)) {
      // Nothing from Read means the flag is not one of its own and the chain goes on, an empty
      // text that it was taken, and any other text what was wrong with it. It is handed value so
      // that it can consume an argument too.
      if (!problem->empty()) return *problem;
    } else if (a == "--record-turns" || a == "--replay") {
      auto v = value();
      if (!v || v->empty()) return a + (a == "--replay" ? " needs a kept turn's file" : " needs a folder");
      (a == "--replay" ? out.replay : out.recordTurns) = *v;
    } else if (a == "--speed") {
      auto v = value();
      // Two fields rather than one, so that the checks can tell max, real and neither apart.
      // Giving both fails later: max demands bot-vs-bot and real refuses it.
      if (!v || (*v != "max" && *v != "real")) return "--speed takes max or real";
      (*v == "max" ? out.maxSpeed : out.realSpeed) = true;
    } else if (a == "--opponent") {
      auto v = value();
      if (!v || (*v != "bot" && *v != "naive")) return "--opponent needs bot or naive";
      out.naiveOpponent = *v == "naive";
      opponentGiven = true;
    } else if (a == "--layout" || a == "--rounds" || a == "--checkers" || a == "--level") {
      auto v = value();
      int n = 0;
      // Layouts and levels may be 0, whereas rounds and checkers start at 1.
      int least = a == "--layout" || a == "--level" ? 0 : 1;
      if (!v || !ParseNumber(*v, n) || n < least)
        return a + " needs a whole number of " + std::to_string(least) + " or more";
      (a == "--layout" ? out.layout : a == "--rounds" ? out.rounds : a == "--level" ? out.level : out.checkers) = n;
    } else if (a == "--server") {
      auto v = value();
      if (!v || !ValidServerAddress(*v)) return "--server needs HOST:PORT";
      out.server = *v;
    } else if (a == "--ui") {
      auto v = value();
      if (!v) return "--ui needs a script (\"press NAME; back; wait SECONDS; drag X,Y X,Y\")";
      if (auto problem = UiStep::Parse(*v, out.uiSteps)) return *problem;
    } else if (a == "--clock") {
      auto v = value();
      // A missing value and one that cannot be read both leave the clock empty, so one test covers
      // them.
      out.clock = v ? IsoInstant::Parse(*v) : std::nullopt;
      if (!out.clock) return "--clock needs an ISO 8601 instant such as 2026-03-01T12:00:00Z";
    } else if (a == "--ads") {
      auto v = value();
      if (!v || (*v != "finish" && *v != "skip" && *v != "fail" && *v != "never-ready"))
        return "--ads needs finish, skip, fail or never-ready";
      out.ads = *v;
    } else if (a == "--link") {
      auto v = value();
      if (!v || v->empty()) return "--link needs the link (discduel://join?REGION=ROOM)";
      out.link = *v;
    } else if (a == "--consent") {
      auto v = value();
      if (!v || (*v != "allow" && *v != "deny" && *v != "cancel" && *v != "fail"))
        return "--consent needs allow, deny, cancel or fail";
      out.consent = *v;
    } else if (a == "--share") {
      auto v = value();
      if (!v || (*v != "shared" && *v != "cancel")) return "--share needs shared or cancel";
      out.share = *v;
    } else if (a == "--install-url-handler") {
      out.command = Command::InstallUrlHandler;
    } else if (a == "--frames") {
      auto v = value();
      int64_t n = 0;
      if (!v || !ParseNumber(*v, n) || n < 0) return "--frames needs a number of frames (0 or more)";
      out.frames = n;
    } else if (a == "--seed") {
      auto v = value();
      // from_chars takes no minus sign for an unsigned type, so "-1" fails in ParseNumber and
      // needs no range check.
      uint64_t n = 0;
      if (!v || !ParseNumber(*v, n)) return "--seed needs a non-negative integer";
      out.seed = n;
    } else if (a == "--data-dir") {
      auto v = value();
      if (!v || v->empty()) return "--data-dir needs a folder";
      out.dataDir = *v;
    } else if (a == "--window") {
      auto v = value();
      auto size = v ? WindowSize::Parse(*v) : std::nullopt;
      if (!size)
        return "--window needs WIDTHxHEIGHT in pixels, each from " + std::to_string(WindowSize::MIN) + " to " +
               std::to_string(WindowSize::MAX) + " (e.g. 720x1280)";
      out.window = size;
    } else if (a == "--screenshot") {
      auto v = value();
      if (!v || v->empty()) return "--screenshot needs a file name";
      out.screenshot = *v;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option: " + a;
    } else {
      // A lone "-" lands here too. How many plain arguments are allowed depends on the command,
      // which a later flag may still change, so they are counted after the loop.
      positional.push_back(a);
    }
  }
  // The fake online match is an online match without the network: --play online --fake
  // is the same as --play fake.
  if (fakeOnline) {
    // Has to run before the checks on the play mode: from here on the match counts as Fake, so the
    // rules for Online no longer touch it and those for Fake do.
    if (out.play != PlayMode::Online) return "--fake belongs to --play online";
    out.play = PlayMode::Fake;
  }
  size_t allowed = out.command == Command::DataExport || out.command == Command::DataImport ? 1 : 0;
  // The index picks the first argument too many: "data import a b" names b, and a game started
  // with a stray word names that word.
  if (positional.size() > allowed) return "unexpected argument: " + positional[allowed];
  // Import insists on its file in the next check; export may go without one and leaves the field
  // empty.
  if (!positional.empty()) out.file = positional[0];
  if (out.command == Command::DataImport && out.file.empty()) return "data import needs a FILE";
  if (out.migrate && out.command != Command::DataImport) return "--migrate belongs to data import";
  if (out.screenshot && !out.frames) return "--screenshot needs --frames N (the last frame is saved)";
  if (out.window && (out.headless || out.command != Command::Play))
    return "--window belongs to the game's window (not with --headless or a command)";
  // The menus, --play bot and --play fake pass. So does --play online --fake, which has become
  // Fake by now.
  if ((out.link || out.consent || out.share) &&
      (out.command != Command::Play || out.play == PlayMode::BotVsBot || out.play == PlayMode::Online || out.replay))
    return "--link, --consent and --share belong to the game itself (not --play bot-vs-bot, online, --replay or a "
           "command)";
  if (out.command == Command::DemoShot && !out.headless) return "--demo-shot runs with --headless";
  if (out.command == Command::FindOpponent && !out.headless) return "--find-opponent runs with --headless";
  if (out.play == PlayMode::BotVsBot && !out.headless) return "--play bot-vs-bot runs with --headless";
  if (out.play == PlayMode::Fake && out.rounds) return "--rounds does not belong to --play fake: one round decides";
  if (out.maxSpeed && out.play != PlayMode::BotVsBot) return "--speed max belongs to --play bot-vs-bot";
  // Only the headless game runs ahead of the clock; the window and the online command
  // keep to it already.
  if (out.realSpeed && (!out.headless || out.command != Command::Play || out.play == PlayMode::BotVsBot ||
                        out.play == PlayMode::Online || out.replay))
    return "--speed real belongs to the --headless game (the menus, --play bot or fake)";
  if (opponentGiven && out.play != PlayMode::BotVsBot) return "--opponent belongs to --play bot-vs-bot";
  if (out.play == PlayMode::Online) {
    // Counts the three choices: 0 means none was made, 2 or 3 that they contradict each other, as
    // --host with --random does.
    if (int(out.host) + int(out.join.has_value()) + int(out.online.random) != 1)
      return "--play online needs one of --host or --join TEXT, or --random";
    // In the window a person plays the side of a private room.
    if (!out.headless && out.online.given)
      return "--random, --autopilot, --quit-at-turn, --booster-at-turn and --misbehave run with --headless";
    if (out.rounds || out.checkers || out.layout)
      return "--play online takes its layout and checkers from the level (--level N)";
  }
  // The other half of the rule above: there online play needs one of these, here they need online
  // play.
  if ((out.host || out.join) && out.play != PlayMode::Online) return "--host and --join belong to --play online";
  if (out.recordTurns && out.play != PlayMode::Online) return "--record-turns belongs to --play online";
  // The window's match is a person's; the kept turns are the headless match's.
  if (out.recordTurns && !out.headless) return "--record-turns keeps the turns of a --headless online match";
  if (out.replay && (out.play != PlayMode::Menus || out.command != Command::Play || !out.uiSteps.empty()))
    return "--replay plays a kept turn by itself (not with --play, --ui or a command)";
  // Refused along with --join alone: a level goes with opening a room or with a random match.
  if (out.level && !out.host && !out.online.random) return "--level belongs to --play online --host or --random";
  // The bot may also play the person's side of the menus' online matches, headless or
  // in the window (two windows on one machine then play each other unattended).
  const bool onlyAutopilot = out.online.autopilotGiven && !out.online.random && !out.online.quitAtTurn &&
                             !out.online.boosterAt && !out.online.misbehave;
  // True for --autopilot by itself in the menus. Adding --random, --quit-at-turn,
  // --booster-at-turn or --misbehave makes it false, and the next check then treats the whole set
  // as belonging to online play.
  const bool menuAutopilot = onlyAutopilot && out.play == PlayMode::Menus;
  if (out.online.given && out.play != PlayMode::Online && !menuAutopilot)
    return "--random, --autopilot, --quit-at-turn, --booster-at-turn and --misbehave belong to --play online"
           " (--autopilot also to the menus)";
  if (menuAutopilot && out.online.autopilot != OnlineOptions::Autopilot::Bot)
    return "--autopilot idle belongs to --play online; the menus' matches take --autopilot bot";
  if (!out.uiSteps.empty() &&
      (out.command != Command::Play || out.play == PlayMode::BotVsBot || out.play == PlayMode::Online))
    return "--ui drives the game itself (not --play bot-vs-bot or a command)";
  // The layout is checked apart from these two because --demo-shot takes one without any --play.
  bool matchOptions = out.rounds || out.checkers;
  if (matchOptions && out.play == PlayMode::Menus) return "--rounds and --checkers belong to --play";
  if (out.layout && out.play == PlayMode::Menus && out.command != Command::DemoShot)
    return "--layout belongs to --play or --demo-shot";
  return std::nullopt;
}

}  // namespace dd
