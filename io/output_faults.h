#pragma once
// Output operations made to fail on purpose, for the tests of what a failed write leaves behind.

#include <atomic>
#include <cstdint>

namespace reelout {

// Makes the k-th operation (write, seek, flush, close or rename) of the files of a sink fail.
// The workers of a parallel job share one sink, so it counts atomically; which worker's
// operation is the k-th is then theirs to race for.
struct OutputFaults {
  uint64_t failAt = 0;  // 0: nothing fails
  std::atomic<uint64_t> operations{0};
  bool Next() { return operations.fetch_add(1, std::memory_order_relaxed) + 1 == failAt; }
  // Counts anew; the k-th operation from here fails (0: none).
  void Reset(uint64_t k = 0) {
    failAt = k;
    operations = 0;
  }
};

}  // namespace reelout
