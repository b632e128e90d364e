/*
 * Draws random room names from kernel randomness without bias, and checks names that clients
 * choose against the same letters and digits plus '-' and '_'.
 */
#include "server/RoomNames.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace dd::server {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kSymbols = sizeof(kAlphabet) - 1;  // 62
// Bytes at or above this are rejected so that every symbol is equally likely.
constexpr unsigned kAcceptBelow = 256 - 256 % kSymbols;  // 248

bool FillRandom(uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    // May give fewer bytes than asked or be interrupted by a signal, so the loop goes on until the
    // buffer is full.
    const ssize_t n = getrandom(out + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

std::optional<std::string> RoomNames::Draw() {
  std::string name;
  uint8_t bytes[64];
  while (name.size() < kDrawnLength) {
    if (!FillRandom(bytes, sizeof bytes)) return std::nullopt;
    for (uint8_t b : bytes) {
      // 62 * 4 = 248: byte 247 gives symbol 61, '9', while 248 would give 'A' a fifth chance.
      if (b < kAcceptBelow && name.size() < kDrawnLength) name.push_back(kAlphabet[b % kSymbols]);
    }
  }
  return name;
}

bool RoomNames::IsValid(const std::string& name) {
  if (name.empty() || name.size() > kMaxLength) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace dd::server
