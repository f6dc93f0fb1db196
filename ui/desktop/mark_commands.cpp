/*
 * Finds a shortcut letter's command by searching kMarkCommands; a lower-case letter matches
 * nothing.
 */
#include "ui/desktop/mark_commands.h"

namespace reelout {

std::optional<MarkCommand> MarkCommandOfKey(char letter) {
  for (const MarkCommandKey& key : kMarkCommands) {
    if (key.letter == letter) return key.command;
  }
  return std::nullopt;
}

}  // namespace reelout
