/*
 * Builds one JSON object as text, field by field. The constructor opens the brace and writes the
 * first two fields, so each later field can start with a comma. WriteTo adds the closing brace
 * only to the output, leaving the stored text open for more fields.
 */
#include "platform/math/JsonLine.h"

#include <cmath>
#include <cstdio>

namespace dd {

JsonLine::JsonLine(const char* event, int64_t frame) {
  text_ << "{\"event\":" << Quoted(event) << ",\"frame\":" << frame;
}

JsonLine& JsonLine::Int(const char* key, int64_t v) {
  text_ << ",\"" << key << "\":" << v;
  return *this;
}

JsonLine& JsonLine::Text(const char* key, const std::string& v) {
  text_ << ",\"" << key << "\":" << Quoted(v);
  return *this;
}

JsonLine& JsonLine::Vec(const char* key, Vector3 v) {
  text_ << ",\"" << key << "\":[" << Number(v.x) << "," << Number(v.y) << "," << Number(v.z) << "]";
  return *this;
}

JsonLine& JsonLine::Bool(const char* key, bool v) {
  text_ << ",\"" << key << "\":" << (v ? "true" : "false");
  return *this;
}

JsonLine& JsonLine::Pair(const char* key, int a, int b) {
  text_ << ",\"" << key << "\":[" << a << "," << b << "]";
  return *this;
}

JsonLine& JsonLine::Hex(const char* key, uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return Text(key, text);
}

void JsonLine::WriteTo(std::ostream& out) const { out << text_.str() << "}\n"; }

std::string JsonLine::Number(double v) {
  if (!std::isfinite(v)) return "null";
  char text[32];
  // 1234567 comes out as 1.2346e+06, which is still a valid JSON number.
  std::snprintf(text, sizeof text, "%.5g", v);
  return text;
}

std::string JsonLine::Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, UTF-8 bytes above 0x7f are negative and would pass for control
    // characters without this cast.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace dd
