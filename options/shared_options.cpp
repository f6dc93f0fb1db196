/*
 * Declares the options common to the programs on a set the caller has made, each with the
 * validator that words its refusal.
 */
#include "options/shared_options.h"

#include "engine/job_request.h"
#include "options/option_set.h"

namespace reelout::options {

namespace {

// The comparison is exact, so "JA" is refused.
CLI::Validator Language() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return text == "ja" || text == "en" ? "" : "takes ja or en";
      },
      "ja|en");
}

}  // namespace

// The set keeps references to the fields, so shared has to stay in place until parsing is over.
void AddSharedOptions(CLI::App& set, SharedOptions& shared) {
  set.add_option("-o,--output", shared.output)->check(NonEmpty());
  set.add_option("-j,--jobs", shared.jobs)->check(WholeNumber(1, kMaxJobCount));
  set.add_option("--names", shared.names)->check(Language());
  AddHelp(set, shared.help);
  set.add_flag("--version", shared.version);
}

}  // namespace reelout::options
