#pragma once
// The option syntax that reelout-cli and mkdisc share: "--name value", "--name=value",
// "-n value" and flags; every other argument is an operand.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace reelout {

struct Option {
  const char* longName;             // "--disc"
  const char* shortName = nullptr;  // "-d", or null
  bool* flag = nullptr;             // a flag: set when it is given
  // An option with a value: takes it, or returns false when it is not a value it accepts.
  std::function<bool(const std::string&)> take;
  bool emptyAllowed = false;
};

// A flag, set when it is given.
inline Option Flag(const char* longName, const char* shortName, bool& flag) {
  return {longName, shortName, &flag, {}, false};
}
// An option with a value; an empty value is refused unless allowed.
inline Option Valued(const char* longName, const char* shortName,
                     std::function<bool(const std::string&)> take, bool emptyAllowed = false) {
  return {longName, shortName, nullptr, std::move(take), emptyAllowed};
}

// Takes the value as it is, into a text or an optional text.
template <typename Target>
std::function<bool(const std::string&)> Store(Target& target) {
  return [&target](const std::string& value) {
    target = value;
    return true;
  };
}

// Reads the options of arguments and collects the operands in order. Returns an error text
// ("unknown option -x", "option --x needs a value", "bad value for --x"), empty if none.
std::string ParseOptions(const std::vector<std::string>& arguments,
                         const std::vector<Option>& options, std::vector<std::string>& operands);

}  // namespace reelout
