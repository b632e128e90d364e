/*
 * Speaks to Redis through hiredis: turns argument lists into commands, and hiredis replies into
 * plain Reply values the caller owns. Run and RunAll first go through EnsureConnected, which opens
 * the connection on demand and spaces out its attempts. When a command fails on the connection,
 * Lost throws the context away, so a later call starts afresh. SetUp is where both paths record
 * the state and log its changes.
 */
#include "server/RedisLink.h"

#include <hiredis/hiredis.h>

namespace dd::server {

namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(500);
constexpr timeval kConnectTimeout{0, 200 * 1000};
constexpr timeval kCommandTimeout{0, 500 * 1000};

// Copies the whole reply tree, so the hiredis object can be freed right after. Reply types without
// a case, nil among them, come out as Kind::Nil.
RedisLink::Reply Convert(const redisReply* r) {
  RedisLink::Reply out;
  using K = RedisLink::Reply::Kind;
  switch (r->type) {
    case REDIS_REPLY_STATUS:
      out.kind = K::Status;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = K::Error;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_INTEGER:
      out.kind = K::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.kind = K::String;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = K::Array;
      for (size_t i = 0; i < r->elements; ++i) out.items.push_back(Convert(r->element[i]));
      break;
    default:
      break;
  }
  return out;
}

}  // namespace

void RedisLink::ContextDeleter::operator()(redisContext* c) const { redisFree(c); }

RedisLink::RedisLink(std::string host, uint16_t port, Log log)
    : host_(std::move(host)), port_(port), log_(std::move(log)) {}

RedisLink::~RedisLink() = default;

void RedisLink::SetUp(bool up, const std::string& reason) {
  // up_ starts false, so without everTold_ a first failed connect would look like no change and go
  // unlogged.
  if (up == up_ && everTold_) return;
  up_ = up;
  everTold_ = true;
  if (log_)
    log_(std::string("{\"event\":\"redis\",\"state\":\"") + (up ? "up" : "down") + "\",\"at\":\"" + host_ + ":" +
         std::to_string(port_) + "\"" + (reason.empty() ? "" : ",\"reason\":\"" + reason + "\"") + "}");
}

bool RedisLink::EnsureConnected() {
  if (context_ && context_->err == 0) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextAttempt_) return false;
  // Set before connecting, so a failed attempt also counts against the half second.
  nextAttempt_ = now + kRetryEvery;
  context_.reset(redisConnectWithTimeout(host_.c_str(), port_, kConnectTimeout));
  if (!context_ || context_->err) {
    std::string reason = context_ ? context_->errstr : "out of memory";
    // The reason goes unescaped into a JSON log line, where a quote or backslash would break the
    // string.
    for (char& c : reason)
      if (c == '"' || c == '\\') c = '\'';
    context_.reset();
    SetUp(false, reason);
    return false;
  }
  redisSetTimeout(context_.get(), kCommandTimeout);
  SetUp(true, "");
  return true;
}

std::optional<RedisLink::Reply> RedisLink::Run(const std::vector<std::string>& args) {
  if (!EnsureConnected()) return std::nullopt;
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  auto* raw = static_cast<redisReply*>(
      redisCommandArgv(context_.get(), static_cast<int>(argv.size()), argv.data(), lengths.data()));
  // hiredis returns null on a connection failure or timeout; an error from Redis itself arrives as
  // a Reply of kind Error and keeps the connection.
  if (!raw) {
    Lost();
    return std::nullopt;
  }
  Reply reply = Convert(raw);
  freeReplyObject(raw);
  return reply;
}

std::vector<std::string> RedisLink::ScriptCommand(const std::string& body, const std::vector<std::string>& keys,
                                                  const std::vector<std::string>& args) {
  // EVAL needs the number of keys to tell KEYS from ARGV: two keys and one argument give EVAL,
  // body, 2, k1, k2, a1.
  std::vector<std::string> call{"EVAL", body, std::to_string(keys.size())};
  call.insert(call.end(), keys.begin(), keys.end());
  call.insert(call.end(), args.begin(), args.end());
  return call;
}

std::optional<RedisLink::Reply> RedisLink::Script(const std::string& body, const std::vector<std::string>& keys,
                                                  const std::vector<std::string>& args) {
  return Run(ScriptCommand(body, keys, args));
}

void RedisLink::Lost() {
  // The text lives in the context, so it is copied before reset frees it.
  std::string reason = context_->errstr;
  for (char& c : reason)
    if (c == '"' || c == '\\') c = '\'';
  context_.reset();
  SetUp(false, reason);
}

std::optional<std::vector<RedisLink::Reply>> RedisLink::RunAll(const std::vector<std::vector<std::string>>& commands) {
  if (!EnsureConnected()) return std::nullopt;
  for (const auto& args : commands) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
      argv.push_back(a.data());
      lengths.push_back(a.size());
    }
    if (redisAppendCommandArgv(context_.get(), static_cast<int>(argv.size()), argv.data(), lengths.data()) !=
        REDIS_OK) {
      Lost();
      return std::nullopt;
    }
  }
  std::vector<Reply> replies;
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    // Replies come in the order of the commands. A failure midway discards those already read,
    // though Redis may have carried out some commands.
    if (redisGetReply(context_.get(), &raw) != REDIS_OK || !raw) {
      Lost();
      return std::nullopt;
    }
    replies.push_back(Convert(static_cast<redisReply*>(raw)));
    freeReplyObject(raw);
  }
  return replies;
}

}  // namespace dd::server
