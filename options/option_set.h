#pragma once
// The one way every program of the package reads its command line: "--name value",
// "--name=value", "-n value", "-nvalue", flags and operands, with the same error texts.

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

namespace reelout::options {

// An empty set of options. Each program prints a usage text of its own, so CLI11's help is
// left out; an option given twice takes its last value.
std::unique_ptr<CLI::App> NewOptionSet();

// -h, --help.
void AddHelp(CLI::App& set, bool& help);

// A whole number in decimal digits, low ... high.
CLI::Validator WholeNumber(long long low, long long high);
// Anything but an empty text.
CLI::Validator NonEmpty();

// Reads the arguments after the program name into what set declares. Returns the error text,
// empty if none: "unknown option -x", "option --x needs a value", "--x takes a number from 1
// to 9" (the text of the validator that refused it), "unexpected argument x". Values are taken
// in the order the options were declared, and the first one refused stops the rest.
std::string Parse(CLI::App& set, const std::vector<std::string>& arguments);

}  // namespace reelout::options
