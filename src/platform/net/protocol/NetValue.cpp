/*
 * Folds an update into a table in place; a Nil for an absent key changes nothing.
 */
#include "platform/net/protocol/NetValue.h"

namespace dd::net {

void MergeProperties(PropertyTable& table, const PropertyTable& update) {
  for (const auto& [key, value] : update) {
    if (value.isNil())
      table.erase(key);
    else
      table[key] = value;
  }
}

}  // namespace dd::net
