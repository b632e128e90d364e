/*
 * Reads the online match's own flags one at a time for a caller that hands in each flag and a
 * function giving the next argument. Read answers nothing for a flag that is not its own, an empty
 * text for one it took, and a message for one used badly. Arguments are checked before anything is
 * stored, so a refused flag leaves the options as they were.
 */
#include "app/OnlineOptions.h"

#include <charconv>
#include <cmath>

#include "online/PeerMisbehaviour.h"

namespace dd {
namespace {

// The end test refuses trailing characters such as "3x"; empty or overflowing text comes back as
// an error, and "-1" parses but fails the last test.
bool ParseTurn(const std::string& text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

// std::stof throws on text that is no number or out of range, which the catch turns into a plain
// refusal. It also stops quietly at the first odd character, so "2.5s" uses 3 of 4 characters and
// is refused.
bool ParseSeconds(const std::string& text, float& out) {
  try {
    size_t used = 0;
    out = std::stof(text, &used);
    return used == text.size() && std::isfinite(out) && out >= 0.0f && out <= 3600.0f;
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string OnlineOptions::Usage() {
  return "[--autopilot bot|idle] [--quit-at-turn K] [--booster-at-turn K[:SECONDS]] [--misbehave KIND]";
}

std::optional<std::string> OnlineOptions::Read(const std::string& flag, const Next& next, OnlineOptions& out) {
  if (flag == "--random") {
    out.random = true;
  } else if (flag == "--autopilot") {
    const auto v = next();
    if (!v || (*v != "bot" && *v != "idle")) return "--autopilot needs bot or idle";
    out.autopilot = *v == "bot" ? Autopilot::Bot : Autopilot::Idle;
    out.autopilotGiven = true;
  } else if (flag == "--quit-at-turn") {
    const auto v = next();
    int turn = 0;
    if (!v || !ParseTurn(*v, turn)) return "--quit-at-turn needs a turn number (0 or more)";
    out.quitAtTurn = turn;
  } else if (flag == "--booster-at-turn") {
    const auto v = next();
    BoosterAt at;
    // For "5:2.5" the colon is at 1, giving turn 5 and 2.5 seconds. For "5" there is none: substr
    // takes the whole text and the seconds stay 0. "5:" is refused, as its seconds are empty.
    const size_t colon = v ? v->find(':') : std::string::npos;
    const bool ok = v && ParseTurn(v->substr(0, colon), at.turn) &&
                    (colon == std::string::npos || ParseSeconds(v->substr(colon + 1), at.afterSeconds));
    if (!ok) return "--booster-at-turn needs K or K:SECONDS (a turn number, then seconds from 0 to 3600)";
    out.boosterAt = at;
  } else if (flag == "--misbehave") {
    const auto v = next();
    if (!v || !PeerMisbehaviour::Parse(*v)) return "--misbehave needs one of " + PeerMisbehaviour::Names();
    out.misbehave = *v;
  } else {
    return std::nullopt;
  }
  out.given = true;
  return std::string();
}

}  // namespace dd
