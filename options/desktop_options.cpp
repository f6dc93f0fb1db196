#include "options/desktop_options.h"

#include "options/option_set.h"

namespace reelout::options {

DesktopOptions ParseDesktopOptions(const std::vector<std::string>& arguments,
                                   DesktopProgram program) {
  DesktopOptions options;
  std::unique_ptr<CLI::App> set = NewOptionSet();
  // Declared before the options that can be refused, so that a bad count keeps the image.
  set->add_option("image", options.imagePath);
  if (program == DesktopProgram::kQt) {
    set->add_option("--screenshot", options.screenshotFolder)->group("");
  }
  AddSharedOptions(*set, options);
  options.error = Parse(*set, arguments);
  return options;
}

}  // namespace reelout::options
