/*
 * Wraps CLI11 so that its parsing rules and messages come out in one wording. A program makes a
 * set, declares its options with the validators here and calls Parse. That first looks for
 * spellings CLI11 would take differently, then runs CLI11 and turns the exception it throws into a
 * text.
 */
#include "options/option_set.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace reelout::options {

namespace {

// Serves as NonEmpty's refusal and as the mark by which ErrorText recognises it, so both have to
// use this constant.
constexpr char kNeedsValue[] = "needs a value";

// The option a CLI11 message begins with ("--jobs: ..."), and the rest.
std::pair<std::string, std::string> SplitMessage(const std::string& message) {
  const size_t colon = message.find(": ");
  if (colon == std::string::npos) return {{}, message};
  return {message.substr(0, colon), message.substr(colon + 2)};
}

// Names only the first argument left over. A lone "-" counts as an operand, not as an option.
std::string ExtraArgument(const CLI::App& set) {
  const std::vector<std::string> extras = set.remaining();
  if (extras.empty()) return "unexpected argument";
  const std::string& first = extras.front();
  return (first.size() > 1 && first[0] == '-' ? "unknown option " : "unexpected argument ") + first;
}

std::string ErrorText(const CLI::ParseError& error, const CLI::App& set) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) return ExtraArgument(set);
  const auto [option, rest] = SplitMessage(error.what());
  if (option.empty()) return rest;
  // Has to come before the general validator case: an empty value is also a ValidationError but
  // should read like a missing one.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) || rest == kNeedsValue) {
    return "option " + option + " " + kNeedsValue;
  }
  // "--jobs: takes a number from 1 to 9" becomes "--jobs takes a number from 1 to 9".
  if (dynamic_cast<const CLI::ValidationError*>(&error)) return option + " " + rest;
  return error.what();
}

// What CLI11 would misread: "--name=" with nothing after it, where it would take the next
// argument as the value, and "--flag=value", where it would take the value as the flag's.
std::string Misspelt(const CLI::App& set, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // What follows "--" is operands, where an equals sign has no special meaning.
    if (argument == "--") break;
    const size_t equals = argument.find('=');
    if (argument.rfind("--", 0) != 0 || equals == std::string::npos) continue;
    const std::string name = argument.substr(0, equals);
    const CLI::Option* option = set.get_option_no_throw(name);
    // An undeclared name is left for CLI11, which reports it as an extra argument.
    if (!option) continue;
    // An option that expects no items is a flag, so "--help=x" is reported whole as unknown.
    if (option->get_items_expected_max() == 0) return "unknown option " + argument;
    if (equals + 1 == argument.size()) return "option " + name + " " + kNeedsValue;
  }
  return {};
}

}  // namespace

std::unique_ptr<CLI::App> NewOptionSet() {
  auto set = std::make_unique<CLI::App>();
  // Called without a name, this removes CLI11's own help flag, whose names would otherwise clash
  // with those AddHelp declares.
  set->set_help_flag();
  // Options copy these defaults when they are added, so this has to be set before the first one.
  set->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  return set;
}

void AddHelp(CLI::App& set, bool& help) {
  set.add_flag("-h,--help", help);
}

CLI::Validator WholeNumber(long long low, long long high) {
  // Built once and captured by value, since the validator outlives this call.
  const std::string refusal =
      "takes a number from " + std::to_string(low) + " to " + std::to_string(high);
  return CLI::Validator(
      [low, high, refusal](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        // from_chars alone would take a sign; CLI11 alone would take "0x10" and "+3".
        const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
          return c >= '0' && c <= '9';
        });
        // A number too long for long long comes back as an error, so it is refused like one
        // outside low to high.
        auto [stop, error] = std::from_chars(text.data(), end, value);
        if (!digits || error != std::errc() || stop != end || value < low || value > high) {
          return refusal;
        }
        // An empty text tells CLI11 that the value is accepted.
        return {};
      },
      "N");
}

CLI::Validator NonEmpty() {
  return CLI::Validator(
      [](std::string& text) -> std::string { return text.empty() ? kNeedsValue : ""; }, "");
}

std::string Parse(CLI::App& set, const std::vector<std::string>& arguments) {
  std::string misspelt = Misspelt(set, arguments);
  if (!misspelt.empty()) return misspelt;
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    set.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // The set is needed too, because it still holds the arguments CLI11 could not place.
    return ErrorText(error, set);
  }
  return {};
}

}  // namespace reelout::options
