#pragma once
// The title of every box both desktop programs show: the program's own name, as its main
// window's title begins, whatever its program file is called.

namespace reelout {

inline constexpr char kBoxTitle[] = "Reelout";

}  // namespace reelout
