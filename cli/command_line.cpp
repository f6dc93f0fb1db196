/*
 * Turns the program's arguments into a CommandLine. Utf8Arguments supplies them as UTF-8, and
 * ParseCommandLine hands them to ParseOptions with a table whose entries write straight into the
 * caller's line. It then checks what a single option cannot: the value of --names and the operands
 * that the chosen mode needs.
 */
#include "cli/command_line.h"

#include "cli/options.h"
#include "engine/job_thread.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

namespace reelout::cli {

namespace {

// A whole number of workers, 1 to kMaxJobCount.
bool TakeJobs(const std::string& value, std::optional<int>& jobs) {
  // Three digits at most keep count within 999, so the sum below cannot overflow. A sign, a space
  // or a letter is refused; "007" gives 7.
  if (value.empty() || value.size() > 3) return false;
  int count = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + (c - '0');
  }
  if (count < 1 || count > kMaxJobCount) return false;
  jobs = count;
  return true;
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
  const std::vector<Option> options = {
      Valued("--disc", "-d", Store(line.disc)),
      Valued("--output", "-o", Store(line.output)),
      Valued("--names", nullptr, Store(line.names)),
      Flag("--list", "-l", line.list),
      Flag("--info", nullptr, line.info),
      Flag("--drives", nullptr, line.drives),
      Valued("--jobs", "-j",
             [&line](const std::string& value) { return TakeJobs(value, line.jobs); }),
      Flag("--quiet", "-q", line.quiet),
      Flag("--help", "-h", line.help),
      Flag("--version", nullptr, line.version),
  };
  std::vector<std::string> operands;
  std::string error = ParseOptions(arguments, options, operands);
  if (!error.empty()) return error;
  if (line.names && *line.names != "ja" && *line.names != "en") {
    return "--names takes ja or en";
  }
  // These modes need no movies, so they return before the operand checks and leave line.movies as
  // it was even when an operand is given.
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
    // With -1 the size counts the terminating null: for "E:" it is 3, the text gets 2 characters,
    // and the second call writes the null over the string's own terminator.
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
