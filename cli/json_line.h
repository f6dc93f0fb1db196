#pragma once
// One JSON object on a line of its own, for reelout-cli --json: every object carries the
// schema's version and its type, members follow in the order they are added.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace reelout::cli {

// The version of the objects reelout-cli --json writes; raised when a member changes meaning
// or goes, not when one is added.
inline constexpr int kJsonSchema = 1;

// text as a JSON string: quoted, '"' and '\' escaped, control characters as \u00XX; UTF-8
// passes through as it is.
std::string JsonString(const std::string& text);

class JsonLine {
 public:
  // type null: a plain object, to be a member of another.
  explicit JsonLine(const char* type);

  JsonLine& Add(const char* key, const std::string& value);
  JsonLine& Add(const char* key, const char* value) { return Add(key, std::string(value)); }
  JsonLine& Add(const char* key, int64_t value);
  JsonLine& Add(const char* key, uint64_t value);
  JsonLine& Add(const char* key, int value) { return Add(key, int64_t{value}); }
  JsonLine& Add(const char* key, uint32_t value) { return Add(key, uint64_t{value}); }
  // A number that is not finite is left out: JSON has none.
  JsonLine& Add(const char* key, double value);
  JsonLine& Add(const char* key, bool value);
  JsonLine& Add(const char* key, const std::vector<int>& values);
  // value is JSON already: an object or array made by the caller.
  JsonLine& AddJson(const char* key, const std::string& value);

  // The object's text, without the newline.
  std::string Text() const { return text_ + "}"; }
  // Writes the object and a newline to stream and flushes it, so that a reader sees each
  // object as it happens.
  void WriteTo(std::FILE* stream) const;

 private:
  JsonLine& Key(const char* key);
  std::string text_;
};

}  // namespace reelout::cli
