// The JSON side of GameData, kept apart from the queries so that only this file pays
// for the JSON library.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/storage/JsonReader.h"
#include "progression/GameData.h"

namespace dd {
namespace {

using Json = nlohmann::ordered_json;

// A float written through its shortest decimal form, so 0.1f is stored as 0.1 and
// still reads back as the same float. Infinity and NaN have no JSON form: 0.
Json FloatJson(float v) {
  if (!std::isfinite(v)) return 0.0;
  // A float's shortest text needs at most 15 characters (sign, nine digits, point and a
  // four-character exponent), so 32 leaves room for the terminator, which to_chars does not write
  // itself.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  *res.ptr = '\0';
  // Parsing the text as a double gives the double nearest to 0.1; converting the float directly
  // would put 0.10000000149011612 in the save.
  return std::strtod(buf, nullptr);
}

// ordered_json keeps keys in insertion order, so the order of these assignments is the order in
// the saved text.
Json ToJson(const GameData::Player& p) {
  Json boosters = Json::array();
  for (const auto& b : p.boosters) {
    // emplace_back returns a reference into the array that the next append may invalidate, so it
    // is used only within its own pass.
    Json& e = boosters.emplace_back(Json::object());
    e["kind"] = b.kind;
    e["count"] = b.count;
  }
  Json j = Json::object();
  j["money"] = p.money;
  j["stars"] = p.stars;
  j["boosters"] = std::move(boosters);
  j["experience"] = p.experience;
  j["linkedWith"] = p.linkedWith;
  j["skin"] = p.skin;
  j["unlockedSkins"] = p.unlockedSkins;
  return j;
}

Json ToJson(const GameData::Challenges& c) {
  Json list = Json::array();
  for (const auto& entry : c.list) {
    Json& e = list.emplace_back(Json::object());
    e["id"] = entry.id;
    // Goes through FloatJson because dump writes infinity and NaN as null, which Load would then
    // report as a problem and replace by the default.
    e["result"] = FloatJson(entry.result);
  }
  Json j = Json::object();
  j["list"] = std::move(list);
  return j;
}

Json ToJson(const GameData::DailyRewards& d) {
  // nlohmann makes an object of a brace list only if each element is a pair starting with a
  // string, else an array, so new entries must keep the {key, value} shape.
  return Json{
      {"dailySpin",
       Json{{"lastItem", d.dailySpin.lastItem}, {"date", d.dailySpin.date}, {"extraSlips", d.dailySpin.extraSlips}}},
      {"rewardedVideo", Json{{"dates", d.rewardedVideo.dates}}}};
}

Json ToJson(const GameData::Tournament& t) {
  Json stages = Json::array();
  // Array position is the stage number and, inside a stage, the bracket position, so both orders
  // are kept as they are.
  for (const auto& s : t.stages) stages.emplace_back(Json::object())["participants"] = s.participants;
  Json j = Json::object();
  j["date"] = t.date;
  j["player"] = t.player;
  j["stages"] = std::move(stages);
  return j;
}

// Lists are built element by element with moves: nlohmann's initializer lists copy
// every value, which doubled the cost of a save.

// Reads one JSON object into a record, field by field. Anything unusable keeps the
// field's default and leaves one line in the report naming the field's path.
class Reader {
 public:
  // The list is borrowed and must outlive the reader; null means problems are dropped while the
  // values are read just the same.
  explicit Reader(std::vector<std::string>* problems) : problems_(problems) {}

  void Problem(const std::string& path, const std::string& what) {
    if (problems_) problems_->push_back(path + " " + what + ", default used");
  }

  // The member, or null when absent (absent is silent: older data lacks new keys).
  const Json* Member(const Json& obj, const char* key) {
    // The returned pointer looks into the caller's tree, so it holds only while that tree lives
    // unchanged; Load keeps the root for the whole read.
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }

  // Accepts whole numbers in either JSON form and writes out only on success, so a failed read
  // leaves the caller's value alone.
  bool Int(const Json& v, const std::string& path, int32_t& out) {
    int64_t value = 0;
    if (v.is_number_integer()) {
      // A value above INT64_MAX would wrap in get<int64_t>: 18446744073709551615 would come out as
      // -1 and pass the int32 check below.
      if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) return Range(path);
      value = v.get<int64_t>();
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      // An integral float (10.0) is still the number the field wants.
      if (d != std::trunc(d)) return Kind(path, v);
      // Checked before the cast, since converting a double that the integer cannot hold is
      // undefined. Infinity equals its own trunc and ends here, while NaN, unequal to itself, was
      // already refused as the wrong kind.
      if (d < double(INT32_MIN) || d > double(INT32_MAX)) return Range(path);
      value = static_cast<int64_t>(d);
    } else {
      return Kind(path, v);
    }
    if (value < INT32_MIN || value > INT32_MAX) return Range(path);
    out = static_cast<int32_t>(value);
    return true;
  }

  bool Float(const Json& v, const std::string& path, float& out) {
    if (!v.is_number()) return Kind(path, v);
    double d = v.get<double>();
    // A double such as 1e39 is beyond the largest float, so the limit is tested before the
    // narrowing cast.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return Range(path);
    out = static_cast<float>(d);
    return true;
  }

  bool String(const Json& v, const std::string& path, std::string& out) {
    if (!v.is_string()) return Kind(path, v);
    out = v.get<std::string>();
    return true;
  }

  // A member of obj read with fn(value, path, out); absent leaves out as it is.
  template <class T, class Fn>
  void Field(const Json& obj, const std::string& base, const char* key, T& out, Fn fn) {
    const Json* v = Member(obj, key);
    if (!v) return;
    // fn works on a copy that starts as the current value, and out changes only when fn reports
    // success.
    T value = out;
    if ((this->*fn)(*v, base + key, value)) out = std::move(value);
  }

  // Lists keep their length: an unusable element reads as the element's default, so
  // positions that mean something (video ids, bracket pairs) stay where they were.
  template <class T, class ElemFn>
  void List(const Json& obj, const std::string& base, const char* key, std::vector<T>& out, ElemFn elem) {
    const Json* v = Member(obj, key);
    if (!v) return;
    std::string path = base + key;
    if (!v->is_array()) {
      Kind(path, *v);
      return;
    }
    // Collected apart and moved in at the end, so the stored list replaces the old one whole; an
    // empty array therefore empties it, while an absent key or a non-array leaves it alone.
    std::vector<T> values;
    values.reserve(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
      T value{};
      // The outcome of elem is not consulted: [1,"x",3] read as integers becomes [1,0,3], and the
      // problem names index 1, for example player.unlockedSkins[1].
      elem((*v)[i], path + "[" + std::to_string(i) + "]", value);
      values.push_back(std::move(value));
    }
    out = std::move(values);
  }

  // The nested object at key, or null when absent or not an object (logged).
  const Json* Object(const Json& obj, const std::string& base, const char* key) {
    // An absent key is silent, but a stored null is a present value of the wrong kind and gets
    // logged.
    const Json* v = Member(obj, key);
    if (!v) return nullptr;
    if (!v->is_object()) {
      Kind(base + key, *v);
      return nullptr;
    }
    return v;
  }

  bool IsObject(const Json& v, const std::string& path) { return v.is_object() || Kind(path, v); }

 private:
  // Returns false so that a reader can log and fail in one statement. A string stored as the skin
  // gives "player.skin is of the wrong kind (string), default used".
  bool Kind(const std::string& path, const Json& v) {
    Problem(path,
            std::string("is ") + (v.is_null() ? "null" : std::string("of the wrong kind (") + v.type_name() + ")"));
    return false;
  }
  bool Range(const std::string& path) {
    Problem(path, "is out of range");
    return false;
  }

  std::vector<std::string>* problems_;
};

using IntFn = bool (Reader::*)(const Json&, const std::string&, int32_t&);
using FloatFn = bool (Reader::*)(const Json&, const std::string&, float&);
using StringFn = bool (Reader::*)(const Json&, const std::string&, std::string&);
constexpr IntFn kInt = &Reader::Int;
constexpr FloatFn kFloat = &Reader::Float;
constexpr StringFn kString = &Reader::String;

void ReadPlayer(Reader& r, const Json& o, GameData::Player& p) {
  const std::string b = "player.";
  r.Field(o, b, "money", p.money, kInt);
  r.Field(o, b, "stars", p.stars, kInt);
  r.List(o, b, "boosters", p.boosters, [&](const Json& v, const std::string& path, GameData::Player::Booster& e) {
    if (!r.IsObject(v, path)) return;
    r.Field(v, path + ".", "kind", e.kind, kInt);
    r.Field(v, path + ".", "count", e.count, kInt);
  });
  r.Field(o, b, "experience", p.experience, kInt);
  r.Field(o, b, "linkedWith", p.linkedWith, kString);
  r.Field(o, b, "skin", p.skin, kInt);
  r.List(o, b, "unlockedSkins", p.unlockedSkins,
         [&](const Json& v, const std::string& path, int32_t& e) { r.Int(v, path, e); });
}

void ReadChallenges(Reader& r, const Json& o, GameData::Challenges& c) {
  r.List(o, "challenges.", "list", c.list,
         [&](const Json& v, const std::string& path, GameData::Challenges::Challenge& e) {
           if (!r.IsObject(v, path)) return;
           r.Field(v, path + ".", "id", e.id, kInt);
           r.Field(v, path + ".", "result", e.result, kFloat);
         });
}

void ReadCustomGame(Reader& r, const Json& o, GameData::CustomGame& c) {
  const std::string b = "customGame.";
  // Always two sides: a shorter or longer stored array keeps the default of a
  // missing side and drops the extras.
  std::vector<int32_t> players(c.players.begin(), c.players.end());
  // players was seeded with the current two sides, so an absent or non-array list passes the size
  // check without a message about its length.
  r.List(o, b, "players", players, [&](const Json& v, const std::string& path, int32_t& e) { r.Int(v, path, e); });
  if (players.size() != c.players.size()) {
    r.Problem(b + "players", "holds " + std::to_string(players.size()) + " entries instead of 2");
  }
  GameData::CustomGame defaults;
  // [5] gives side 0 the 5 and side 1 the default of a fresh record; [1,2,3] gives 1 and 2.
  for (size_t i = 0; i < c.players.size(); ++i) c.players[i] = i < players.size() ? players[i] : defaults.players[i];
  r.Field(o, b, "rounds", c.rounds, kInt);
}

void ReadDailyRewards(Reader& r, const Json& o, GameData::DailyRewards& d) {
  if (const Json* spin = r.Object(o, "dailyRewards.", "dailySpin")) {
    const std::string b = "dailyRewards.dailySpin.";
    r.Field(*spin, b, "lastItem", d.dailySpin.lastItem, kInt);
    r.Field(*spin, b, "date", d.dailySpin.date, kString);
    r.Field(*spin, b, "extraSlips", d.dailySpin.extraSlips, kInt);
  }
  if (const Json* video = r.Object(o, "dailyRewards.", "rewardedVideo")) {
    r.List(*video, "dailyRewards.rewardedVideo.", "dates", d.rewardedVideo.dates,
           [&](const Json& v, const std::string& path, std::string& e) { r.String(v, path, e); });
  }
}

void ReadMultiplayer(Reader& r, const Json& o, GameData::Multiplayer& m) {
  r.Field(o, "multiplayer.", "selectedRoom", m.selectedRoom, kInt);
  r.Field(o, "multiplayer.", "bonusDate", m.bonusDate, kString);
  r.List(o, "multiplayer.", "history", m.history,
         [&](const Json& v, const std::string& path, GameData::Multiplayer::Result& e) {
           if (!r.IsObject(v, path)) return;
           r.Field(v, path + ".", "type", e.type, kInt);
           r.Field(v, path + ".", "won", e.won, kInt);
           r.Field(v, path + ".", "opponentRank", e.opponentRank, kInt);
           r.Field(v, path + ".", "prize", e.prize, kInt);
           r.Field(v, path + ".", "date", e.date, kString);
         });
  if (m.history.size() > GameData::Multiplayer::kHistoryLimit) {
    r.Problem("multiplayer.history", "holds more than " + std::to_string(GameData::Multiplayer::kHistoryLimit) +
                                         " results; the oldest are dropped");
    // resize cuts from the back, so dropping the oldest relies on the history being stored newest
    // first.
    m.history.resize(GameData::Multiplayer::kHistoryLimit);
  }
}

void ReadTournament(Reader& r, const Json& o, GameData::Tournament& t) {
  const std::string b = "tournament.";
  r.Field(o, b, "date", t.date, kString);
  r.Field(o, b, "player", t.player, kInt);
  // Only the kind and range of the numbers are settled here; whether the stages form a bracket is
  // decided by TournamentBracket::StoredStagesHalve when the bracket is used.
  r.List(o, b, "stages", t.stages, [&](const Json& v, const std::string& path, GameData::Tournament::Stage& s) {
    if (!r.IsObject(v, path)) return;
    r.List(v, path + ".", "participants", s.participants,
           [&](const Json& p, const std::string& ppath, int32_t& e) { r.Int(p, ppath, e); });
  });
}

void ReadTutorial(Reader& r, const Json& o, GameData::Tutorial& t) {
  const Json* v = r.Member(o, "state");
  int32_t state = 0;
  if (!v || !r.Int(*v, "tutorial.state", state)) return;
  // The check comes before the cast so that only 0, 1 or 2 reaches the enum; a 3 is logged and
  // t.state keeps its value.
  if (state < 0 || state > 2) {
    r.Problem("tutorial.state", "is not a known state (" + std::to_string(state) + ")");
    return;
  }
  t.state = static_cast<GameData::Tutorial::State>(state);
}

}  // namespace

std::string GameData::Save() const {
  Json root = Json::object();
  root["player"] = ToJson(player);
  root["challenges"] = ToJson(challenges);
  root["customGame"] = Json{{"players", customGame.players}, {"rounds", customGame.rounds}};
  root["dailyRewards"] = ToJson(dailyRewards);
  root["multiplayer"] = Json{{"selectedRoom", multiplayer.selectedRoom}, {"bonusDate", multiplayer.bonusDate}};
  // An empty history is left out of the save; Load skips the absent key without logging a problem.
  if (!multiplayer.history.empty()) {
    Json history = Json::array();
    for (const auto& h : multiplayer.history)
      history.push_back(Json{
          {"type", h.type}, {"won", h.won}, {"opponentRank", h.opponentRank}, {"prize", h.prize}, {"date", h.date}});
    root["multiplayer"]["history"] = std::move(history);
  }
  root["tournament"] = ToJson(tournament);
  root["tutorial"] = Json{{"state", static_cast<int32_t>(tutorial.state)}};
  root["version"] = version;
  // Strings are stored as given; text that is not valid UTF-8 is replaced rather
  // than throwing in the middle of a save.
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Starts from a default GameData and overwrites only what can be read, so there is no failure
// result; the caller learns of trouble through report, which may be null. Problems in single
// fields add lines but do not touch status.
GameData GameData::Load(const std::string& data, LoadReport* report) {
  // Clears a reused report, so problems of an earlier load do not mix in.
  if (report) *report = LoadReport{};
  GameData g;
  std::string why;
  Json root = JsonReader::ParseOrdered(data, &why);
  if (root.is_discarded() || !root.is_object()) {
    if (report) {
      report->status = LoadReport::Status::Unreadable;
      report->problems.push_back(root.is_discarded() ? why : "the root is not a JSON object");
    }
    return g;
  }
  Reader r(report ? &report->problems : nullptr);
  if (const Json* o = r.Object(root, "", "player")) ReadPlayer(r, *o, g.player);
  if (const Json* o = r.Object(root, "", "challenges")) ReadChallenges(r, *o, g.challenges);
  if (const Json* o = r.Object(root, "", "customGame")) ReadCustomGame(r, *o, g.customGame);
  if (const Json* o = r.Object(root, "", "dailyRewards")) ReadDailyRewards(r, *o, g.dailyRewards);
  if (const Json* o = r.Object(root, "", "multiplayer")) ReadMultiplayer(r, *o, g.multiplayer);
  if (const Json* o = r.Object(root, "", "tournament")) ReadTournament(r, *o, g.tournament);
  if (const Json* o = r.Object(root, "", "tutorial")) ReadTutorial(r, *o, g.tutorial);
  r.Field(root, "", "version", g.version, kString);
  return g;
}

}  // namespace dd
