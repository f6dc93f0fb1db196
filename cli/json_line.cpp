/*
 * Builds one JSON object as text, appending members to a string that starts as the opening brace.
 * The Add overloads turn their value into JSON text and hand it to AddJson, which has Key write
 * the comma and the key before it. The closing brace is never stored: Text puts it on a copy, so
 * members can still be added afterwards.
 */
#include "cli/json_line.h"

#include <cmath>

#include "engine/text_format.h"

namespace reelout::cli {

std::string JsonString(const std::string& text) {
  std::string quoted(1, '"');
  for (char c : text) {
    // Unsigned, because where char is signed a UTF-8 byte such as 0xC3 is negative and would pass
    // for a control character below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      quoted += Format("\\u%04x", byte);
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

JsonLine::JsonLine(const char* type) : text_("{") {
  if (!type) return;
  Add("schema", kJsonSchema);
  Add("type", type);
}

JsonLine& JsonLine::Key(const char* key) {
  // A size of 1 means that only the opening brace is there, so the first member gets no comma.
  if (text_.size() > 1) text_ += ',';
  text_ += JsonString(key);
  text_ += ':';
  return *this;
}

JsonLine& JsonLine::Add(const char* key, const std::string& value) {
  return AddJson(key, JsonString(value));
}

JsonLine& JsonLine::Add(const char* key, int64_t value) {
  return AddJson(key, std::to_string(value));
}

JsonLine& JsonLine::Add(const char* key, uint64_t value) {
  return AddJson(key, std::to_string(value));
}

JsonLine& JsonLine::Add(const char* key, double value) {
  if (!std::isfinite(value)) return *this;
  // Enough digits for a time or a rate; the C locale of the program keeps the point a point.
  return AddJson(key, Format("%.3f", value));
}

JsonLine& JsonLine::Add(const char* key, bool value) {
  return AddJson(key, value ? "true" : "false");
}

JsonLine& JsonLine::Add(const char* key, const std::vector<int>& values) {
  std::string array(1, '[');
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) array += ',';
    array += std::to_string(values[i]);
  }
  array += ']';
  return AddJson(key, array);
}

JsonLine& JsonLine::AddJson(const char* key, const std::string& value) {
  Key(key);
  text_ += value;
  return *this;
}

void JsonLine::WriteTo(std::FILE* stream) const {
  std::fprintf(stream, "%s\n", Text().c_str());
  std::fflush(stream);
}

}  // namespace reelout::cli
