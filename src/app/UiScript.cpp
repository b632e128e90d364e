/*
 * Turns the text of a --ui script into a list of steps, or into a message saying what is wrong
 * with it. Parse cuts the script into pieces, splits each into a verb and the rest, and lets the
 * verb decide how the rest is read. The first bad step ends the parse.
 */
#include "app/UiScript.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace dd {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The end test refuses text with anything after the number, and isfinite refuses "inf", "nan" and
// values too large for a float.
bool ParseFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

bool ParsePoint(const std::string& text, Vector2& out) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  return ParseFloat(text.substr(0, comma), out.x) && ParseFloat(text.substr(comma + 1), out.y) && out.x >= 0 &&
         out.y >= 0;
}

}  // namespace

// On an error `out` still holds the steps read before it, so use it only when nothing is returned.
std::optional<std::string> UiStep::Parse(const std::string& script, std::vector<UiStep>& out) {
  out.clear();
  std::string piece;
  std::string normalised = script;
  for (char& c : normalised)
    if (c == '\n') c = ';';
  std::istringstream in(normalised);
  while (std::getline(in, piece, ';')) {
    std::string text = Trim(piece);
    // Blank lines and a trailing ";" give empty pieces, which are no error.
    if (text.empty()) continue;
    size_t space = text.find_first_of(" \t");
    std::string verb = text.substr(0, space);
    std::string rest = space == std::string::npos ? "" : Trim(text.substr(space));
    UiStep step;
    step.text = text;
    if (verb == "press") {
      if (rest.empty()) return "--ui: \"press\" needs a button name or text";
      step.kind = Kind::Press;
      step.name = rest;
      // A trailing " x2" .. " x9" repeats the press in the same frame.
      if (size_t n = rest.size();
          n > 3 && rest[n - 3] == ' ' && rest[n - 2] == 'x' && rest[n - 1] >= '2' && rest[n - 1] <= '9') {
        // For "OK x3" the length is 5, with the space at index 2, the x at 3 and the digit at 4:
        // three presses of "OK". "OK x1" does not match and stays a whole name.
        step.presses = rest[n - 1] - '0';
        step.name = Trim(rest.substr(0, n - 3));
      }
    } else if (verb == "back") {
      if (!rest.empty()) return "--ui: \"back\" takes nothing (got \"" + rest + "\")";
      step.kind = Kind::Back;
    } else if (verb == "wait") {
      if (!ParseFloat(rest, step.seconds) || step.seconds < 0 || step.seconds > 86400)
        return "--ui: \"wait\" needs seconds between 0 and 86400 (got \"" + rest + "\")";
      step.kind = Kind::Wait;
    } else if (verb == "await") {
      // The last word is the limit when it reads as seconds; names may hold spaces.
      step.kind = Kind::Await;
      step.name = rest;
      step.seconds = 60.0f;
      const size_t last = rest.find_last_of(" \t");
      float limit = 0.0f;
      // "Play 5" waits 5 seconds for "Play", while "Play Now" keeps its whole name and the
      // default. A name that ends in a number needs its limit written out: "Level 2 30" waits 30
      // seconds for "Level 2". A single word is a name even when it is a number.
      if (last != std::string::npos && ParseFloat(Trim(rest.substr(last)), limit)) {
        if (limit < 0 || limit > 86400)
          return "--ui: \"await\" takes at most 86400 seconds (got \"" + rest + "\")";
        step.seconds = limit;
        step.name = Trim(rest.substr(0, last));
      }
      if (step.name.empty()) return "--ui: \"await\" needs a button name or text";
    } else if (verb == "drag") {
      std::istringstream points(rest);
      std::string a, b, extra;
      // Missing words leave their strings empty, which ParsePoint refuses, and `extra` catches a
      // third word. A point may therefore hold no space: "10, 20" splits in two and fails.
      points >> a >> b >> extra;
      if (!ParsePoint(a, step.from) || !ParsePoint(b, step.to) || !extra.empty())
        return "--ui: \"drag\" needs FROMX,FROMY TOX,TOY in pixels (got \"" + rest + "\")";
      step.kind = Kind::Drag;
    } else {
      return "--ui: unknown step \"" + text + "\" (press NAME, back, wait SECONDS, await NAME [SECONDS], drag X,Y X,Y)";
    }
    out.push_back(std::move(step));
  }
  if (out.empty()) return "--ui needs at least one step";
  return std::nullopt;
}

}  // namespace dd
