/*
 * Binds the fields of a DesktopOptions to a CLI11 option set, parses the arguments into them and
 * returns them together with the error text, if any. Nothing is printed here: help and version are
 * only flags, for which the caller fetches the usage or version text.
 */
#include "options/desktop_options.h"

#include "engine/job_request.h"
#include "options/option_set.h"
#include "reelout_version.h"

namespace reelout::options {

DesktopOptions ParseDesktopOptions(const std::vector<std::string>& arguments,
                                   DesktopProgram program) {
  DesktopOptions options;
  std::unique_ptr<CLI::App> set = NewOptionSet();
  // Declared before the options that can be refused, so that a bad count keeps the image.
  set->add_option("image", options.imagePath);
  if (program == DesktopProgram::kQt) {
    // The empty group keeps the option out of CLI11's help listing. For the other program it is
    // not declared at all and so counts as unknown.
    set->add_option("--screenshot", options.screenshotFolder)->group("");
  }
  AddSharedOptions(*set, options);
  options.error = Parse(*set, arguments);
  return options;
}

// Written by hand, as CLI11's help is switched off, so a change to the declared options has to be
// repeated here.
std::string DesktopUsage(const std::string& program) {
  return "Usage: " + program +
         " [OPTIONS] [IMAGE]\n"
         "Copies the movies of the game disc into .m2v, .wav and .ac3 files.\n"
         "\n"
         "  IMAGE               a disc image, shown in the drive selection dialog\n"
         "  -o, --output DIR    write the files into DIR (default: the current directory)\n"
         "  -j, --jobs N        movies extracted at once from a disc image, 1 to " +
         std::to_string(kMaxJobCount) +
         "\n"
         "                      (default: the number of cores; always 1 for a drive)\n"
         "      --names ja|en   language of the movie names and file names (default: the locale)\n"
         "  -h, --help          this text;  --version  the version\n";
}

std::string DesktopVersion(const std::string& program) {
  return program + " " + kVersion + "\n";
}

}  // namespace reelout::options
