#include "platform/storage/JsonReader.h"

#include <nlohmann/json.hpp>

namespace dd {
namespace {

template <typename Json>
Json ParseLimited(std::string_view text, std::string* error) {
  bool tooDeep = false;
  // The callback hears a container's start with the number of containers already
  // open; refusing it keeps everything below out of the value being built, so the
  // parse goes on in constant stack and small memory to the end of the text.
  auto limitDepth = [&tooDeep](int depth, typename Json::parse_event_t event, Json&) {
    bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= JsonReader::kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  Json value = Json::parse(text.begin(), text.end(), limitDepth, /*allow_exceptions=*/false);
  if (tooDeep) {
    if (error) *error = "the text nests deeper than " + std::to_string(JsonReader::kMaxDepth) + " levels";
    return Json(Json::value_t::discarded);
  }
  if (value.is_discarded() && error) *error = "the text is not JSON";
  return value;
}

}  // namespace

nlohmann::json JsonReader::Parse(std::string_view text, std::string* error) {
  return ParseLimited<nlohmann::json>(text, error);
}

nlohmann::ordered_json JsonReader::ParseOrdered(std::string_view text, std::string* error) {
  return ParseLimited<nlohmann::ordered_json>(text, error);
}

}  // namespace dd
