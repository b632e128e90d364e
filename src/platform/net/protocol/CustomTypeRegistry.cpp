/*
 * Keeps one writer and one reader per code and runs whichever half is asked for; nothing comes
 * back both for an unknown code and when that function declines.
 */
#include "platform/net/protocol/CustomTypeRegistry.h"

namespace dd::net {

bool CustomTypeRegistry::Register(uint8_t code, Writer writer, Reader reader) {
  // Calling an empty std::function throws, so an incomplete pair is never stored.
  if (!writer || !reader) return false;
  return types_.emplace(code, Entry{std::move(writer), std::move(reader)}).second;
}

std::optional<std::vector<uint8_t>> CustomTypeRegistry::Write(uint8_t code, const std::any& object) const {
  const auto it = types_.find(code);
  if (it == types_.end()) return std::nullopt;
  return it->second.writer(object);
}

std::optional<std::any> CustomTypeRegistry::Read(uint8_t code, std::span<const uint8_t> bytes) const {
  const auto it = types_.find(code);
  if (it == types_.end()) return std::nullopt;
  return it->second.reader(bytes);
}

}  // namespace dd::net
