#pragma once
// The command line in UTF-8, whatever the system's code page.

#include <string>
#include <vector>

namespace reelout::options {

// The arguments after the program name. On Windows they come from the wide command line, as
// argv holds only what the code page can spell; argc and argv may then be empty.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace reelout::options
