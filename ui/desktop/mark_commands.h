#pragma once
// The Edit menu's commands on the marks, in the order the menu lists them, each with the letter
// that runs it with Ctrl: in the list as from the menu, whose items show the keys.

#include <array>
#include <optional>

namespace reelout {

enum class MarkCommand { kMarkAll, kClearMarks, kInvertMarks };

struct MarkCommandKey {
  MarkCommand command;
  char letter;  // upper case
};

inline constexpr std::array<MarkCommandKey, 3> kMarkCommands{{
    {MarkCommand::kMarkAll, 'A'},
    {MarkCommand::kClearMarks, 'X'},
    {MarkCommand::kInvertMarks, 'I'},
}};

// The command Ctrl and letter (upper case) run; none for any other letter.
std::optional<MarkCommand> MarkCommandOfKey(char letter);

}  // namespace reelout
