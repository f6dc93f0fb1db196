/*
 * Matches arguments against a table of options, from left to right. ParseOptions finds the first
 * option that fits, TakeOption sets its flag or passes its value on, and the rest become operands.
 * The first error ends the parse, with earlier options already stored.
 */
#include "cli/options.h"

namespace reelout {

namespace {

bool Names(const std::string& argument, const Option& option) {
  return argument == option.longName || (option.shortName && argument == option.shortName);
}

// The "=" is part of the comparison, so "--discs=x" does not pass for --disc. A flag never matches
// here, so "--quiet=1" ends as an unknown option.
bool HasInlineValue(const std::string& argument, const Option& option) {
  return !option.flag && argument.rfind(std::string(option.longName) + "=", 0) == 0;
}

// Handles the option at arguments[i], moving i past its value; returns an error text.
std::string TakeOption(const std::vector<std::string>& arguments, size_t& i, const Option& option) {
  const std::string& argument = arguments[i];
  if (option.flag) {
    *option.flag = true;
    return {};
  }
  std::string value;
  if (HasInlineValue(argument, option)) {
    value = argument.substr(std::string(option.longName).size() + 1);
  } else if (i + 1 < arguments.size()) {
    // Whatever follows is the value, even with a leading dash: "-o -q" stores "-q". Advancing i
    // keeps the caller's loop from reading it again.
    value = arguments[++i];
  } else {
    return "option " + std::string(option.longName) + " needs a value";
  }
  if (value.empty() && !option.emptyAllowed) {
    return "option " + std::string(option.longName) + " needs a value";
  }
  if (!option.take(value)) return "bad value for " + std::string(option.longName);
  return {};
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& arguments,
                         const std::vector<Option>& options, std::vector<std::string>& operands) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument or a lone "-" is an operand too.
    if (argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    const Option* match = nullptr;
    for (const Option& option : options) {
      if (Names(argument, option) || HasInlineValue(argument, option)) {
        match = &option;
        break;
      }
    }
    if (!match) return "unknown option " + argument;
    std::string error = TakeOption(arguments, i, *match);
    if (!error.empty()) return error;
  }
  return {};
}

}  // namespace reelout
