/*
 * Turns JSON settings text into a GameSettings record, carrying on past bad fields instead of
 * stopping at the first. ParseFile loads the bytes for Parse, where Section finds each top-level
 * object and a Read function fills the matching record. Those functions share one Reader, which
 * tests a value's kind and range, logs a warning under its dotted path and supplies a fallback.
 * Check runs last, comparing the filled values with one another; what the game cannot run with
 * also goes into settings.designProblems. The json pointers passed around point into the parsed
 * root, which must stay alive and unchanged until Check returns.
 */
#include "shell/GameSettingsLoader.h"

#include "progression/TournamentBracket.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/JsonReader.h"

namespace dd {

namespace {

using json = nlohmann::json;

// An empty path returns the key alone, so a top-level name gets no leading dot; "multiplayer" and
// "bonus" give "multiplayer.bonus".
std::string Join(const std::string& path, const char* key) {
  return path.empty() ? std::string(key) : path + "." + key;
}

// Positions count from 0, so the third room is reported as "multiplayer.rooms[2]".
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Null means the key is absent. A key whose value is JSON null still yields a pointer, so Expect
// reports it as the wrong kind and not as missing. The pointer refers into the object and owns
// nothing.
const json* Find(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Walks one document, reporting each problem once under its field path.
class Reader {
 public:
  // Both arguments are kept by reference and must outlive the Reader; Parse meets this by building
  // it on its own parameters.
  Reader(const std::string& file, const Log& log) : file_(file), log_(log) {}
  const std::string& file() const { return file_; }

  void Report(const std::string& path, const std::string& problem) const {
    log_.Warning(file_ + ": " + path + " " + problem);
  }

  // The value when present and of the kind; null after a report otherwise.
  const json* Expect(const json* value, const std::string& path, bool (json::*isKind)() const, const char* kindName,
                     const char* fallback) const {
    // This test has to come first, because the kind test below dereferences the value.
    if (!value) {
      Report(path, std::string("missing, using ") + fallback);
      return nullptr;
    }
    // isKind points to one of the json is_... tests, so one function serves every kind. The
    // fallback text only words the message; the caller supplies the value itself.
    if (!((*value).*isKind)()) {
      Report(path, std::string("is not ") + kindName + ", using " + fallback);
      return nullptr;
    }
    return value;
  }

  // Takes integers only: 2.0 is stored as floating point, so it is reported and reads as 0 rather
  // than being converted.
  int32_t Int(const json* value, const std::string& path) const {
    value = Expect(value, path, &json::is_number_integer, "an integer", "0");
    if (!value) return 0;
    // The parser stores a non-negative integer as unsigned, and reading a huge one as int64_t
    // could wrap to a negative number, so this branch compares in uint64_t. 3000000000 is above
    // 2147483647, so it is reported and reads as 0.
    if (value->is_number_unsigned()) {
      if (value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        Report(path, "is out of the 32-bit range, using 0");
        return 0;
      }
      return static_cast<int32_t>(value->get<uint64_t>());
    }
    const int64_t v = value->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      Report(path, "is out of the 32-bit range, using 0");
      return 0;
    }
    return static_cast<int32_t>(v);
  }

  // Integers count as numbers here, so 30 and 30.0 both read as 30.
  float Float(const json* value, const std::string& path) const {
    value = Expect(value, path, &json::is_number, "a number", "0");
    if (!value) return 0.0f;
    const double v = value->get<double>();
    // Tested in double before the cast, since converting a double beyond the float range is
    // undefined. A value of 1e39 is reported and reads as 0.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
      Report(path, "is out of the float range, using 0");
      return 0.0f;
    }
    return static_cast<float>(v);
  }

  std::string String(const json* value, const std::string& path) const {
    value = Expect(value, path, &json::is_string, "a string", "empty");
    return value ? value->get<std::string>() : std::string();
  }

  const json* Object(const json* value, const std::string& path) const {
    return Expect(value, path, &json::is_object, "an object", "empty");
  }

  // Elements of the wrong kind keep their place (as 0 or empty) so that lists indexed
  // by level stay aligned.
  template <class Element>
  auto Array(const json* value, const std::string& path, Element element) const
      -> std::vector<decltype(element(value, path))> {
    // The element type is whatever the callback returns, so the same loop builds integers, rewards
    // and whole records.
    std::vector<decltype(element(value, path))> result;
    value = Expect(value, path, &json::is_array, "a list", "empty");
    if (!value) return result;
    result.reserve(value->size());
    // The callback is given a pointer that is never null, and it must return something even for a
    // bad element. Read through Int, [5, "x", 7] gives 5, 0, 7 and one report on entry [1].
    for (size_t i = 0; i < value->size(); ++i) result.push_back(element(&(*value)[i], Index(path, i)));
    return result;
  }

  std::vector<int32_t> Ints(const json* value, const std::string& path) const {
    return Array(value, path, [this](const json* v, const std::string& p) { return Int(v, p); });
  }

  // A value that is missing or not an object gives an empty curve after one report. Keys are
  // passed on in file order without being sorted or compared, and a key that is not an object
  // stays in the list as a default Keyframe.
  AnimationCurve Curve(const json* value, const std::string& path) const {
    const json* object = Object(value, path);
    if (!object) return {};
    const std::string keysPath = Join(path, "keys");
    auto keys = Array(Find(*object, "keys"), keysPath, [this](const json* v, const std::string& p) {
      Keyframe key;
      if (const json* k = Object(v, p)) {
        key.time = Float(Find(*k, "time"), Join(p, "time"));
        key.value = Float(Find(*k, "value"), Join(p, "value"));
        key.inTangent = Float(Find(*k, "inTangent"), Join(p, "inTangent"));
        key.outTangent = Float(Find(*k, "outTangent"), Join(p, "outTangent"));
      }
      return key;
    });
    return AnimationCurve(std::move(keys));
  }

  // Type and count fall back separately, so a bad count reads as 0 and leaves a good type in
  // place.
  Reward ReadReward(const json* value, const std::string& path) const {
    Reward reward;
    const json* object = Object(value, path);
    if (!object) return reward;
    reward.type = RewardType(Find(*object, "type"), Join(path, "type"));
    reward.count = Int(Find(*object, "count"), Join(path, "count"));
    return reward;
  }

  std::vector<Reward> Rewards(const json* value, const std::string& path) const {
    return Array(value, path, [this](const json* v, const std::string& p) { return ReadReward(v, p); });
  }

  // The two bounds are read separately and not compared, since Range gives crossed bounds a
  // defined meaning.
  Range::Float FloatRange(const json* value, const std::string& path) const {
    Range::Float range;
    if (const json* object = Object(value, path)) {
      range.min = Float(Find(*object, "min"), Join(path, "min"));
      range.max = Float(Find(*object, "max"), Join(path, "max"));
    }
    return range;
  }

  Range::Int IntRange(const json* value, const std::string& path) const {
    Range::Int range;
    if (const json* object = Object(value, path)) {
      range.min = Int(Find(*object, "min"), Join(path, "min"));
      range.max = Int(Find(*object, "max"), Join(path, "max"));
    }
    return range;
  }

 private:
  // The type by its name ("Star", "Money", "Booster") or its number (0, 1, 2).
  Reward::Type RewardType(const json* value, const std::string& path) const {
    if (value && value->is_string()) {
      const std::string name = value->get<std::string>();
      if (name == "Star") return Reward::Type::Star;
      if (name == "Money") return Reward::Type::Money;
      if (name == "Booster") return Reward::Type::Booster;
      Report(path, "\"" + name + "\" is not a reward type, using Star");
      return Reward::Type::Star;
    }
    // The null test lets a missing value fall through to Int, which reports it and returns 0,
    // meaning Star. A value such as 1.5 or true is caught here, so Int does not report it a second
    // time.
    if (value && !value->is_number_integer()) {
      Report(path, "is not a reward type, using Star");
      return Reward::Type::Star;
    }
    const int32_t number = Int(value, path);
    // The cast below needs a number that names an enumerator; 3 or -1 is reported and becomes
    // Star.
    if (number < 0 || number > 2) {
      Report(path, std::to_string(number) + " is not a reward type, using Star");
      return Reward::Type::Star;
    }
    return static_cast<Reward::Type>(number);
  }

  const std::string& file_;
  const Log& log_;
};

GameSettings::Force ReadForce(const Reader& r, const json& o, const std::string& path) {
  GameSettings::Force force;
  force.curve = r.Curve(Find(o, "curve"), Join(path, "curve"));
  force.multiplier = r.Float(Find(o, "multiplier"), Join(path, "multiplier"));
  return force;
}

// Takes a pointer that may be null, unlike the readers run by Section, because ranking is nested
// and its presence has not been tested yet. How maxValue, maxExperience and the table fit together
// is left to CheckRanking.
GameSettings::Ranking ReadRanking(const Reader& r, const json* value, const std::string& path) {
  GameSettings::Ranking ranking;
  const json* o = r.Object(value, path);
  if (!o) return ranking;
  ranking.curve = r.Curve(Find(*o, "curve"), Join(path, "curve"));
  ranking.maxValue = r.Int(Find(*o, "maxValue"), Join(path, "maxValue"));
  ranking.maxExperience = r.Int(Find(*o, "maxExperience"), Join(path, "maxExperience"));
  ranking.table = r.Ints(Find(*o, "table"), Join(path, "table"));
  return ranking;
}

GameSettings::Multiplayer ReadMultiplayer(const Reader& r, const json& o, const std::string& path) {
  using Multiplayer = GameSettings::Multiplayer;
  Multiplayer m;
  m.timeLimit = r.Float(Find(o, "timeLimit"), Join(path, "timeLimit"));
  m.startDelay = r.Float(Find(o, "startDelay"), Join(path, "startDelay"));
  m.searchingLimit = r.FloatRange(Find(o, "searchingLimit"), Join(path, "searchingLimit"));
  m.winExp = r.Int(Find(o, "winExp"), Join(path, "winExp"));
  m.lossExp = r.Int(Find(o, "lossExp"), Join(path, "lossExp"));
  m.ranking = ReadRanking(r, Find(o, "ranking"), Join(path, "ranking"));
  // A room that is not an object stays in the list as a default Room, so the rooms after it keep
  // their positions.
  m.rooms = r.Array(Find(o, "rooms"), Join(path, "rooms"), [&r](const json* v, const std::string& p) {
    Multiplayer::Room room;
    if (const json* ro = r.Object(v, p)) {
      room.bet = r.Int(Find(*ro, "bet"), Join(p, "bet"));
      room.levels = r.Ints(Find(*ro, "levels"), Join(p, "levels"));
      room.rewards = r.Rewards(Find(*ro, "rewards"), Join(p, "rewards"));
    }
    return room;
  });
  const std::string bonusPath = Join(path, "bonus");
  // When bonus is missing, this gives one report and m.bonus keeps its defaults, instead of one
  // report for each field in it. The invite block below works the same way.
  if (const json* b = r.Object(Find(o, "bonus"), bonusPath)) {
    m.bonus.levels = r.IntRange(Find(*b, "levels"), Join(bonusPath, "levels"));
    m.bonus.delay = r.Int(Find(*b, "delay"), Join(bonusPath, "delay"));
    m.bonus.winRewards = r.Rewards(Find(*b, "winRewards"), Join(bonusPath, "winRewards"));
    m.bonus.lossRewards = r.Rewards(Find(*b, "lossRewards"), Join(bonusPath, "lossRewards"));
  }
  const std::string invitePath = Join(path, "invite");
  if (const json* i = r.Object(Find(o, "invite"), invitePath)) {
    m.invite.subject = r.String(Find(*i, "subject"), Join(invitePath, "subject"));
    m.invite.message = r.String(Find(*i, "message"), Join(invitePath, "message"));
    m.invite.levels = r.Ints(Find(*i, "levels"), Join(invitePath, "levels"));
  }
  m.checkers = r.Ints(Find(o, "checkers"), Join(path, "checkers"));
  m.dynamicLevels = r.Ints(Find(o, "dynamicLevels"), Join(path, "dynamicLevels"));
  return m;
}

GameSettings::Tournament ReadTournament(const Reader& r, const json& o, const std::string& path) {
  GameSettings::Tournament t;
  t.participants = r.Int(Find(o, "participants"), Join(path, "participants"));
  t.cooldown = r.Int(Find(o, "cooldown"), Join(path, "cooldown"));
  // A stage holds only its list of levels; a malformed stage keeps its place with the default one.
  t.stages = r.Array(Find(o, "stages"), Join(path, "stages"), [&r](const json* v, const std::string& p) {
    GameSettings::Tournament::Stage stage;
    if (const json* so = r.Object(v, p)) stage.levels = r.Ints(Find(*so, "levels"), Join(p, "levels"));
    return stage;
  });
  t.rewards = r.Rewards(Find(o, "rewards"), Join(path, "rewards"));
  return t;
}

GameSettings::Challenges ReadChallenges(const Reader& r, const json& o, const std::string& path) {
  GameSettings::Challenges c;
  // Ids are read as written. CheckIdsArePositions compares them with the list positions later,
  // which works because Array drops no entry.
  c.list = r.Array(Find(o, "list"), Join(path, "list"), [&r](const json* v, const std::string& p) {
    ChallengeConfig config;
    if (const json* co = r.Object(v, p)) {
      config.id = r.Int(Find(*co, "id"), Join(p, "id"));
      config.scheme = r.Int(Find(*co, "scheme"), Join(p, "scheme"));
      config.opponent = r.Int(Find(*co, "opponent"), Join(p, "opponent"));
      config.checkers = r.Int(Find(*co, "checkers"), Join(p, "checkers"));
      config.points = r.Int(Find(*co, "points"), Join(p, "points"));
    }
    return config;
  });
  c.pointsTable = r.Ints(Find(o, "pointsTable"), Join(path, "pointsTable"));
  c.timeLimit = r.Float(Find(o, "timeLimit"), Join(path, "timeLimit"));
  c.moneyReward = r.Int(Find(o, "moneyReward"), Join(path, "moneyReward"));
  return c;
}

GameSettings::CustomGame ReadCustomGame(const Reader& r, const json& o, const std::string& path) {
  GameSettings::CustomGame c;
  c.checkers = r.Int(Find(o, "checkers"), Join(path, "checkers"));
  c.rounds = r.Ints(Find(o, "rounds"), Join(path, "rounds"));
  return c;
}

GameSettings::StartValues ReadStartValues(const Reader& r, const json& o, const std::string& path) {
  GameSettings::StartValues s;
  s.money = r.Int(Find(o, "money"), Join(path, "money"));
  // Kinds are neither range-checked nor merged here, so two entries of the same kind both stay in
  // the list.
  s.boosters = r.Array(Find(o, "boosters"), Join(path, "boosters"), [&r](const json* v, const std::string& p) {
    GameData::Player::Booster booster;
    if (const json* bo = r.Object(v, p)) {
      booster.kind = r.Int(Find(*bo, "kind"), Join(p, "kind"));
      booster.count = r.Int(Find(*bo, "count"), Join(p, "count"));
    }
    return booster;
  });
  return s;
}

GameSettings::DailyRewards ReadDailyRewards(const Reader& r, const json& o, const std::string& path) {
  using DailyRewards = GameSettings::DailyRewards;
  DailyRewards d;
  // The reward and the pieces are both read for every item, so an item without pieces needs an
  // empty list in the file to avoid a "missing" warning.
  d.items = r.Array(Find(o, "items"), Join(path, "items"), [&r](const json* v, const std::string& p) {
    DailyRewards::Item item;
    if (const json* io = r.Object(v, p)) {
      item.icon = r.String(Find(*io, "icon"), Join(p, "icon"));
      item.reward = r.ReadReward(Find(*io, "reward"), Join(p, "reward"));
      item.pieces = r.Rewards(Find(*io, "pieces"), Join(p, "pieces"));
    }
    return item;
  });
  d.dailySpinDelay = r.Int(Find(o, "dailySpinDelay"), Join(path, "dailySpinDelay"));
  d.maxExtraSpins = r.Int(Find(o, "maxExtraSpins"), Join(path, "maxExtraSpins"));
  // Like the challenges, videos have ids that Check later compares with their positions in this
  // list.
  d.videos = r.Array(Find(o, "videos"), Join(path, "videos"), [&r](const json* v, const std::string& p) {
    DailyRewards::RewardedVideo video;
    if (const json* vo = r.Object(v, p)) {
      video.id = r.Int(Find(*vo, "id"), Join(p, "id"));
      video.reward = r.ReadReward(Find(*vo, "reward"), Join(p, "reward"));
    }
    return video;
  });
  d.rewardedVideoDelay = r.Int(Find(o, "rewardedVideoDelay"), Join(path, "rewardedVideoDelay"));
  return d;
}

// Reads one top-level section when it is an object; a missing section is one line,
// not one line per field inside it.
template <class Record, class ReadFn>
void Section(const Reader& r, const json& root, const char* key, Record& out, ReadFn read) {
  // The key doubles as the path because the root has no name of its own. The read function runs
  // only on a real object, which is why it can take a reference; otherwise out keeps the value it
  // had.
  if (const json* o = r.Object(Find(root, key), key)) out = read(r, *o, std::string(key));
}

// A value the game's rules cannot run with: reported, and the game refuses to start.
void DesignProblem(const Reader& r, GameSettings& settings, const std::string& field, const std::string& problem) {
  r.Report(field, problem);
  // The log alone would not let the caller of Parse tell a design fault from an ordinary fallback;
  // this list does.
  settings.designProblems.push_back(r.file() + ": " + field + ": " + problem);
}

// The rank maths divide by the steps of the table and read its last entry as the
// top: it needs maxValue entries, strictly rising, with the top at or above the last.
void CheckRanking(const Reader& r, GameSettings& settings) {
  const auto& ranking = settings.multiplayer.ranking;
  const std::string field = "multiplayer.ranking.table";
  // A negative maxValue is raised to 0 first, because casting it to size_t would give a huge
  // count.
  if (ranking.table.size() != static_cast<size_t>(std::max(ranking.maxValue, 0))) {
    DesignProblem(
        r, settings, field,
        "has " + std::to_string(ranking.table.size()) + " entries, not maxValue " + std::to_string(ranking.maxValue));
    return;
  }
  // Equal neighbours fail too, since the step between them would be 0: 100, 250, 250 is reported
  // at [2]. Only the first such entry is reported.
  for (size_t i = 1; i < ranking.table.size(); ++i) {
    if (ranking.table[i] <= ranking.table[i - 1]) {
      DesignProblem(r, settings, Index(field, i), "does not rise above the entry before it");
      return;
    }
  }
  // A table can be empty here when maxValue is 0 or less, and back() on an empty vector is
  // undefined. A maxExperience equal to the last entry passes.
  if (!ranking.table.empty() && ranking.maxExperience < ranking.table.back()) {
    DesignProblem(r, settings, "multiplayer.ranking.maxExperience", "is below the table's last entry");
  }
}

// The code looks these entries up by id as a position: any other id is a design fault
// that stops the game, and is read as its position meanwhile.
template <class Entry>
void CheckIdsArePositions(const Reader& r, GameSettings& settings, const char* path, std::vector<Entry>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == static_cast<int32_t>(i)) continue;
    // The message quotes the old id, so it must be built before the assignment below. Ids 0, 2, 1
    // give problems at [1] and [2] and end as 0, 1, 2; the entries themselves do not move.
    DesignProblem(r, settings, Index(path, i) + ".id",
                  "is " + std::to_string(list[i].id) + ", not its position; using " + std::to_string(i));
    list[i].id = static_cast<int32_t>(i);
  }
}

// Values of the right shape that the game code cannot use as they stand.
void Check(const Reader& r, const json& root, GameSettings& settings) {
  CheckIdsArePositions(r, settings, "challenges.list", settings.challenges.list);
  CheckIdsArePositions(r, settings, "dailyRewards.videos", settings.dailyRewards.videos);
  const auto& points = settings.challenges.pointsTable;
  for (size_t i = 1; i < points.size(); ++i) {
    // Equal neighbours pass and only a drop is reported, once: 10, 30, 20 warns at [2]. This is a
    // plain warning, so designProblems is left alone.
    if (points[i] < points[i - 1]) {
      r.Report(Index("challenges.pointsTable", i), "is below the threshold before it; grades will skip");
      break;
    }
  }
  // A file without a section (a test's or a tool's partial settings) has nothing
  // of it to check; the game's own file has every section.
  const int32_t participants = settings.tournament.participants;
  // Only the key's presence is tested. A tournament that is not an object was left at its defaults
  // by Section, and those defaults are what gets checked.
  if (Find(root, "tournament") && !TournamentBracket::ValidParticipants(participants)) {
    DesignProblem(r, settings, "tournament.participants",
                  "is " + std::to_string(participants) +
                      ", not a power of two of at least 2; the bracket cannot halve to one winner");
  }
  if (const json* m = Find(root, "multiplayer")) {
    CheckRanking(r, settings);
    // An online turn that never runs out leaves the other device waiting on it for ever.
    const float limit = settings.multiplayer.timeLimit;
    // An absent timeLimit has only the warning given by Float, while one of the wrong kind was
    // read as 0 and so becomes a design problem here. Writing the test as a negated "above 0"
    // makes it catch NaN as well.
    if (m->is_object() && Find(*m, "timeLimit") && !(limit > 0.0f && std::isfinite(limit)))
      DesignProblem(r, settings, "multiplayer.timeLimit",
                    "is " + std::to_string(limit) + " s; an online turn must run out, so it must be above 0");
  }
}

}  // namespace

GameSettings GameSettingsLoader::Parse(const std::string& jsonText, const std::string& fileName, const Log& log) {
  GameSettings settings;
  json root = JsonReader::Parse(jsonText);
  // A discarded value is how the JSON library marks text that failed to parse when it does not
  // throw. This return and the next log an error but add nothing to designProblems.
  if (root.is_discarded()) {
    log.Error(fileName + ": not valid JSON, using empty settings");
    return settings;
  }
  if (!root.is_object()) {
    log.Error(fileName + ": the top level is not an object, using empty settings");
    return settings;
  }
  // The sections do not depend on one another, so their order only sets the order of the log.
  // Check has to follow them all, because it reads the filled records and corrects ids in them.
  Reader r(fileName, log);
  Section(r, root, "force", settings.force, ReadForce);
  Section(r, root, "multiplayer", settings.multiplayer, ReadMultiplayer);
  Section(r, root, "tournament", settings.tournament, ReadTournament);
  Section(r, root, "challenges", settings.challenges, ReadChallenges);
  Section(r, root, "customGame", settings.customGame, ReadCustomGame);
  Section(r, root, "startValues", settings.startValues, ReadStartValues);
  Section(r, root, "dailyRewards", settings.dailyRewards, ReadDailyRewards);
  Check(r, root, settings);
  return settings;
}

GameSettings GameSettingsLoader::ParseFile(const std::string& path, const Log& log) {
  // Binary mode hands the parser the bytes as stored, with no newline translation on platforms
  // that do it.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Error(path + ": cannot be read, using empty settings");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The path also serves as the file name that starts each report.
  return Parse(text.str(), path, log);
}

}  // namespace dd
