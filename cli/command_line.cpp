/*
 * Turns the program's arguments into a filled CommandLine. Utf8Arguments prepares the text,
 * ParseCommandLine binds each option to a field and lets the parser write there, and TakeMovies
 * then judges the operands, which depends on flags the parser has set by that time. Errors come
 * back as text, so the caller decides how to report them.
 */
#include "cli/command_line.h"

#include "options/option_set.h"
#include "options/utf8_arguments.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace reelout::cli {

namespace {

// More reads of a sector that will not come only make a damaged disc take hours.
constexpr int kMaxReadAttempts = 100;

// What the operands must be once the options are read; an error text, empty if none.
std::string TakeMovies(const std::vector<std::string>& operands, CommandLine& line) {
  // These modes need no movies, so operands given with them are ignored and line.movies stays as
  // it was.
  if (line.help || line.version || line.list || line.drives) return {};
  if (operands.size() > 1) return "only one list of movies, please (e.g. 1,5,7-9)";
  if (operands.empty() && !line.info) return "which movies? (\"all\", or numbers such as 1,5,7-9)";
  if (!operands.empty()) line.movies = operands[0];
  return {};
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
  std::unique_ptr<CLI::App> set = options::NewOptionSet();
  set->add_option("-d,--disc", line.disc)->check(options::NonEmpty());
  options::AddSharedOptions(*set, line);
  set->add_flag("-l,--list", line.list);
  set->add_flag("--info", line.info);
  set->add_flag("--drives", line.drives);
  set->add_flag("-q,--quiet", line.quiet);
  set->add_flag("--mkv", line.mkv);
  set->add_flag("--mkv-only", line.mkvOnly);
  set->add_option("--retries", line.retries)->check(options::WholeNumber(1, kMaxReadAttempts));
  set->add_flag("--eject", line.eject);
  set->add_flag("--json", line.json);
  std::vector<std::string> operands;
  // A vector, so that a second operand, as in "1 5", gets as far as TakeMovies and its message.
  set->add_option("movies", operands);
  std::string error = options::Parse(*set, arguments);
  if (!error.empty()) return error;
  return TakeMovies(operands, line);
}

FileChoice FilesOf(const CommandLine& line) {
  // Tested first, so --mkv-only wins when both flags are given.
  if (line.mkvOnly) return FileChoice::kMatroska;
  return line.mkv ? FileChoice::kBoth : FileChoice::kParts;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
  SetConsoleOutputCP(CP_UTF8);
#endif
  return options::Utf8Arguments(argc, argv);
}

}  // namespace reelout::cli
