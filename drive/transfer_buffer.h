#pragma once
// Transfer buffers: storage at least 15 bytes larger than the largest transfer, handed to the
// device at the storage address rounded up to a multiple of 16.

#include <cstddef>
#include <cstdint>

namespace reelout {

template <size_t kStorage>
class TransferBuffer {
 public:
  uint8_t* data() {
    auto address = reinterpret_cast<uintptr_t>(storage_);
    return reinterpret_cast<uint8_t*>((address + 15) & ~uintptr_t{15});
  }
  const uint8_t* data() const { return const_cast<TransferBuffer*>(this)->data(); }
  void Clear() {
    for (auto& b : storage_) b = 0;
  }
  static constexpr size_t kStorageSize = kStorage;

 private:
  uint8_t storage_[kStorage] = {};
};

// One buffer per read operation, so a pointer from one read survives calls of the others.
using SectorBuffer = TransferBuffer<2064>;
using MultiSectorBuffer = TransferBuffer<65552>;

}  // namespace reelout
