#pragma once
// The codes target's look at the definitions that the reading and the writing tables are both
// built from: which definition a code word begins with, and which one a value has.

#include <cstdint>
#include <optional>
#include <span>

#include "fuzz/fuzz_input.h"
#include "video/code_tables.h"

namespace reelout::fuzz {

// motion_residual's bits at f_code 5, the range the motion deltas of a code of their own take.
inline constexpr int kResidualBits = 4;

// The first n bits of window, as a code word.
inline uint32_t Top(uint64_t window, int n) {
  return n == 0 ? 0 : static_cast<uint32_t>(window >> (64 - n));
}

inline const VlcDefinition* DefinitionBeginning(std::span<const VlcDefinition> defs,
                                                uint64_t window) {
  for (const VlcDefinition& def : defs) {
    if (Top(window, def.length) == def.code) return &def;
  }
  return nullptr;
}

inline const VlcDefinition* DefinitionOf(std::span<const VlcDefinition> defs, int value) {
  for (const VlcDefinition& def : defs) {
    if (def.value == value) return &def;
  }
  return nullptr;
}

inline bool Same(VlcCode a, VlcCode b) {
  return a.length == b.length && (a.length == 0 || a.code == b.code);
}

// The writer's code for a value must be its definition's, or nothing without one.
inline void CheckCodeOf(const char* what, std::span<const VlcDefinition> defs, int value,
                        VlcCode code) {
  const VlcDefinition* def = DefinitionOf(defs, value);
  VlcCode expected = def ? VlcCode{def->code, def->length} : VlcCode{0, 0};
  if (!Same(code, expected)) {
    Fail("%s %d: the writer gives %d bits 0x%x, the definitions %d bits 0x%x", what, value,
         code.length, code.code, expected.length, expected.code);
  }
}

inline const DctLookup& DctLookupFor(DctTable table, bool first) {
  if (table == DctTable::kB15) return kDctB15Lookup;
  return first ? kDctB14FirstLookup : kDctB14NextLookup;
}

inline const char* DctName(DctTable table) {
  return table == DctTable::kB14 ? "B.14" : "B.15";
}

// The (run, level) definition whose code word begins window; first: B.14's first coefficient,
// whose (0, 1) is '1'.
inline std::optional<DctDefinition> DctDefinitionBeginning(DctTable table, bool first,
                                                           uint64_t window) {
  if (first) {
    VlcCode one = *DctCode(DctTable::kB14, 0, 1, true);
    if (Top(window, one.length) == one.code) return DctDefinition{0, 1, one.code, one.length};
  }
  for (const DctDefinition& def : DctDefinitions(table)) {
    bool firstForm = first && def.run == 0 && def.level == 1;
    if (!firstForm && Top(window, def.length) == def.code) return def;
  }
  return std::nullopt;
}

}  // namespace reelout::fuzz
