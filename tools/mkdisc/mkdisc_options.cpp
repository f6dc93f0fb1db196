/*
 * Turns mkdisc's arguments into an Options value by means of CLI11. The options are bound to the
 * fields first, so parsing writes straight into them; rules that span several options are checked
 * afterwards. The result is an empty string on success and otherwise the reason, in which case the
 * fields may be partly filled.
 */
#include "tools/mkdisc/mkdisc_options.h"

#include <algorithm>
#include <charconv>

#include "options/option_set.h"

namespace reelout::mkdisc {

namespace {

// Each piece between commas must be a decimal number to its last character: "81,0,30720" gives
// three types, while a space or a sign fails. After a failure types keeps the numbers read so far.
bool ParseWavTypes(const std::string& text, std::vector<uint32_t>& types) {
  types.clear();
  size_t start = 0;
  // Equality lets a trailing comma produce one more, empty piece, which is refused; without one,
  // start ends at size + 1.
  while (start <= text.size()) {
    size_t comma = std::min(text.find(',', start), text.size());
    const std::string number = text.substr(start, comma - start);
    uint32_t value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return false;
    types.push_back(value);
    start = comma + 1;
  }
  return !types.empty();
}

void AddTexts(CLI::App& set, Options& options) {
  set.add_option("--output", options.output);
  set.add_option("--volume-id", options.volumeId);
  set.add_option("--movies", options.movies);
  set.add_option("--kinds", options.kinds);
  set.add_option("--pattern", options.pattern);
  set.add_option("--yuv", options.yuv);
  set.add_option("--wav", options.wav);
  set.add_option("--ac3", options.ac3);
}

// The lower bound of 1 keeps the frame count above zero, with or without --repeat.
void AddNumbers(CLI::App& set, Options& options) {
  using reelout::options::WholeNumber;
  set.add_option("--frames", options.frames)->check(WholeNumber(1, 1000000));
  set.add_option("--repeat", options.repeat)->check(WholeNumber(1, 1000000));
  set.add_option("--width-mb", options.widthMb)->check(WholeNumber(1, 127));
  set.add_option("--height-mb", options.heightMb)->check(WholeNumber(1, 127));
  set.add_option("--intra-quant", options.intraQuant)->check(WholeNumber(1, 31));
  set.add_option("--pred-quant", options.predQuant)->check(WholeNumber(1, 31));
  set.add_option("--edition", options.edition)->check(WholeNumber(1, UINT32_MAX));
  set.add_option("--sectors", options.sectors)->check(WholeNumber(1, UINT32_MAX));
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& arguments, Options& options) {
  std::optional<std::string> audio;
  std::unique_ptr<CLI::App> set = reelout::options::NewOptionSet();
  reelout::options::AddHelp(*set, options.help);
  AddTexts(*set, options);
  AddNumbers(*set, options);
  set->add_option("--audio", audio);
  std::string error = reelout::options::Parse(*set, arguments);
  if (!error.empty()) return error;
  // Without --audio the list already in options stays. Whether a number is a known kind is not
  // checked here.
  if (audio && !ParseWavTypes(*audio, options.audio)) return "bad value for --audio";
  if (options.output.empty()) return "--output is missing";
  // Repeated from a predicted picture on, the copies would predict from the wrong picture.
  if (options.repeat && (options.kinds.empty() || options.kinds[0] != 'I' ||
                         *options.repeat % options.kinds.size() != 0 || !options.yuv.empty())) {
    // For IPPP a repeat of 8 passes and 6 is refused.
    return "--repeat needs a multiple of the kinds' length, kinds that begin with I, no --yuv";
  }
  return {};
}

}  // namespace reelout::mkdisc
