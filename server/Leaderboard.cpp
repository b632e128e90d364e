/*
 * Answers sign-ins, score submissions and table requests by checking them and passing what is left
 * to a BoardStore, which holds the players and scores. A sign-in yields the token that the other
 * two must carry; they turn it into a player id, charge that id's bucket and only then touch the
 * board. The store's empty optionals become Unavailable refusals. The state that changes here is
 * the buckets, which submissions and table requests share, so both draw on one allowance per
 * player.
 */
#include "server/Leaderboard.h"

#include <algorithm>

#include "server/RoomNames.h"

namespace dd::server {

using net::Message;
using net::MessageType;
using net::RefuseCode;

namespace {

constexpr size_t kMinInstallId = 16, kMaxInstallId = 64;
constexpr size_t kMaxNameBytes = 32;
// Far more players than one lobby meets between restarts; past it the paces start over.
constexpr size_t kMaxBuckets = 1u << 20;

Message Refusal(MessageType request, RefuseCode code, std::string reason) {
  return Message{Message::Refused{request, code, std::move(reason)}};
}

Message Unavailable(MessageType request) {
  return Refusal(request, RefuseCode::Unavailable, "the leaderboard cannot be reached just now; try again later");
}

// Length of the UTF-8 sequence starting with this byte; 0 when it cannot start one.
size_t SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  // 0xc0 and 0xc1 could only begin overlong forms, and bytes above 0xf4 would pass U+10FFFF;
  // continuation bytes, 0x80 to 0xbf, cannot start a sequence either.
  if (c >= 0xc2 && c <= 0xdf) return 2;
  if (c >= 0xe0 && c <= 0xef) return 3;
  if (c >= 0xf0 && c <= 0xf4) return 4;
  return 0;
}

}  // namespace

Leaderboard::Leaderboard(std::vector<Board> boards, std::unique_ptr<BoardStore> store, Limits limits)
    : boards_(std::move(boards)), store_(std::move(store)), limits_(limits) {}

bool Leaderboard::IsInstallId(const std::string& id) {
  return id.size() >= kMinInstallId && id.size() <= kMaxInstallId && RoomNames::IsValid(id);
}

bool Leaderboard::IsPlayerName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const size_t n = SequenceLength(c);
    // The length test must come before the loop below, which reads up to n - 1 bytes ahead. For
    // 0xc3 0xa9, n is 2, 0xa9 & 0xc0 is 0x80, and i moves on by 2.
    if (n == 0 || i + n > name.size() || c < 0x20 || c == 0x7f) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(name[i + k]) & 0xc0) != 0x80) return false;
    i += n;
  }
  return true;
}

const Leaderboard::Board* Leaderboard::FindBoard(const std::string& id) const {
  const auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.id == id; });
  return it == boards_.end() ? nullptr : &*it;
}

bool Leaderboard::TakeToken(const std::string& playerId, double now) {
  if (buckets_.size() >= kMaxBuckets && !buckets_.count(playerId)) buckets_.clear();
  // An existing bucket is left as it is, so what the player has used up carries over between
  // calls.
  auto it = buckets_.try_emplace(playerId, limits_.rate, limits_.burst).first;
  return it->second.Take(now);
}

// Returns a player or fills in refusal, one or the other, so callers can dereference refusal when
// nothing comes back. A token of the wrong shape is refused without asking the store.
std::optional<BoardStore::Player> Leaderboard::Player(const std::string& token, MessageType request,
                                                      std::optional<Message>& refusal) {
  // Tokens are drawn as two room names; anything else was never given out.
  if (token.size() != 2 * RoomNames::kDrawnLength || !RoomNames::IsValid(token)) {
    refusal = Refusal(request, RefuseCode::UnknownPlayer, "unknown player token; sign in again");
    return std::nullopt;
  }
  auto player = store_->PlayerOf(token);
  if (!player) {
    refusal = Unavailable(request);
    return std::nullopt;
  }
  // The store was reached but knows no such token, unlike the empty optional above, so the client
  // is told to sign in rather than to retry.
  if (player->id.empty()) {
    refusal = Refusal(request, RefuseCode::UnknownPlayer, "unknown player token; sign in again");
    return std::nullopt;
  }
  return player;
}

Message Leaderboard::SignIn(const Message::SignIn& m) {
  if (!IsInstallId(m.installId))
    return Refusal(MessageType::SignIn, RefuseCode::BadRequest, "an install id is 16 to 64 letters, digits, - or _");
  if (!IsPlayerName(m.name))
    return Refusal(MessageType::SignIn, RefuseCode::BadName,
                   "a player name is 1 to 32 bytes of UTF-8 without control characters");
  const auto first = RoomNames::Draw(), second = RoomNames::Draw();
  if (!first || !second) return Unavailable(MessageType::SignIn);
  const auto signedIn = store_->SignIn(m.installId, m.name, *first + *second);
  if (!signedIn) return Unavailable(MessageType::SignIn);
  // For an install seen before, this is the token from its first sign-in, not the one just drawn.
  return Message{Message::SignedIn{signedIn->token, signedIn->player.name}};
}

Message Leaderboard::Submit(const Message::SubmitScore& m, double now) {
  const Board* board = FindBoard(m.board);
  if (!board) return Refusal(MessageType::SubmitScore, RefuseCode::UnknownBoard, "no leaderboard named " + m.board);
  if (m.score < board->minScore || m.score > board->maxScore)
    return Refusal(MessageType::SubmitScore, RefuseCode::BadScore,
                   "a score on " + board->id + " is from " + std::to_string(board->minScore) + " to " +
                       std::to_string(board->maxScore));
  std::optional<Message> refusal;
  // Board and range are checked first because they need no store access; the pace is kept by
  // player id, so it can only be checked after the lookup.
  const auto player = Player(m.token, MessageType::SubmitScore, refusal);
  if (!player) return *refusal;
  if (!TakeToken(player->id, now))
    return Refusal(MessageType::SubmitScore, RefuseCode::RateLimited, "too many scores; slow down");
  const auto standing = store_->Submit(board->id, player->id, m.score);
  if (!standing) return Unavailable(MessageType::SubmitScore);
  return Message{Message::ScoreAccepted{board->id, m.score, standing->best, standing->rank}};
}

Message Leaderboard::Top(const Message::RequestTop& m, double now) {
  const Board* board = FindBoard(m.board);
  if (!board) return Refusal(MessageType::RequestTop, RefuseCode::UnknownBoard, "no leaderboard named " + m.board);
  if (m.count == 0 || m.count > kMaxRows)
    return Refusal(MessageType::RequestTop, RefuseCode::BadRequest,
                   "ask for 1 to " + std::to_string(kMaxRows) + " rows");
  std::optional<Message> refusal;
  const auto player = Player(m.token, MessageType::RequestTop, refusal);
  if (!player) return *refusal;
  if (!TakeToken(player->id, now))
    return Refusal(MessageType::RequestTop, RefuseCode::RateLimited, "too many requests; slow down");
  const auto table = store_->Top(board->id, m.count, player->id);
  if (!table) return Unavailable(MessageType::RequestTop);
  Message::TopScores out;
  out.board = board->id;
  out.players = table->players;
  for (const auto& row : table->rows) out.rows.push_back({row.rank, row.name, row.score});
  // out.own stays empty for a player without a score. The name is the one the token lookup
  // returned.
  if (table->own) out.own.push_back({table->own->rank, player->name, table->own->score});
  return Message{std::move(out)};
}

}  // namespace dd::server
