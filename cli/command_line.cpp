#include "cli/command_line.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

namespace reelout::cli {

namespace {

// Options that take a value: long name, short name, where it goes.
struct ValueOption {
  const char* longName;
  const char* shortName;
  std::optional<std::string> CommandLine::*optionalTarget;
  std::string CommandLine::*target;
};

const ValueOption kValueOptions[] = {
    {"--disc", "-d", &CommandLine::disc, nullptr},
    {"--output", "-o", nullptr, &CommandLine::output},
    {"--names", nullptr, &CommandLine::names, nullptr},
};

struct FlagOption {
  const char* longName;
  const char* shortName;
  bool CommandLine::*target;
};

const FlagOption kFlagOptions[] = {
    {"--list", "-l", &CommandLine::list},        {"--info", nullptr, &CommandLine::info},
    {"--drives", nullptr, &CommandLine::drives}, {"--quiet", "-q", &CommandLine::quiet},
    {"--help", "-h", &CommandLine::help},        {"--version", nullptr, &CommandLine::version},
};

bool Names(const std::string& argument, const char* longName, const char* shortName) {
  return argument == longName || (shortName && argument == shortName);
}

// Takes the value of option at arguments[i] ("--x v" or "--x=v"); false when it has none.
bool TakeValue(const std::vector<std::string>& arguments, size_t& i, const ValueOption& option,
               std::string& value) {
  const std::string& argument = arguments[i];
  std::string prefix = std::string(option.longName) + "=";
  if (argument.rfind(prefix, 0) == 0) {
    value = argument.substr(prefix.size());
    return true;
  }
  if (!Names(argument, option.longName, option.shortName)) return false;
  if (i + 1 >= arguments.size()) return false;
  value = arguments[++i];
  return true;
}

bool IsValueOption(const std::string& argument, const ValueOption& option) {
  return Names(argument, option.longName, option.shortName) ||
         argument.rfind(std::string(option.longName) + "=", 0) == 0;
}

// Handles one option at arguments[i]; returns an error text, empty if fine.
std::string TakeOption(const std::vector<std::string>& arguments, size_t& i, CommandLine& line) {
  const std::string& argument = arguments[i];
  for (const FlagOption& option : kFlagOptions) {
    if (Names(argument, option.longName, option.shortName)) {
      line.*option.target = true;
      return {};
    }
  }
  for (const ValueOption& option : kValueOptions) {
    if (!IsValueOption(argument, option)) continue;
    std::string value;
    if (!TakeValue(arguments, i, option, value) || value.empty()) {
      return "option " + std::string(option.longName) + " needs a value";
    }
    if (option.target) line.*option.target = value;
    if (option.optionalTarget) line.*option.optionalTarget = value;
    return {};
  }
  return "unknown option " + argument;
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
  std::vector<std::string> operands;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() > 1 && argument[0] == '-') {
      std::string error = TakeOption(arguments, i, line);
      if (!error.empty()) return error;
    } else {
      operands.push_back(argument);
    }
  }
  if (line.names && *line.names != "ja" && *line.names != "en") {
    return "--names takes ja or en";
  }
  if (line.help || line.version || line.list || line.drives) return {};
  if (operands.size() > 1) return "only one list of movies, please (e.g. 1,5,7-9)";
  if (operands.empty() && !line.info) return "which movies? (\"all\", or numbers such as 1,5,7-9)";
  if (!operands.empty()) line.movies = operands[0];
  return {};
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
  // argv is in the system code page; the wide command line holds every script.
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) {
    int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? static_cast<size_t>(size - 1) : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
    arguments.push_back(text);
  }
  LocalFree(wide);
  SetConsoleOutputCP(CP_UTF8);
  (void)argc;
  return arguments;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace reelout::cli
