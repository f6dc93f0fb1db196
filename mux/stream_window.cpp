#include "mux/stream_window.h"

#include <algorithm>

namespace reelout {

uint8_t* StreamWindow::Room(size_t n) {
  const size_t pending = end_ - start_;
  if (pending + n > capacity_) {
    // Grown by half again at least, so that a long frame costs few copies.
    size_t capacity = std::max(pending + n, capacity_ + capacity_ / 2);
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
    if (pending) std::memcpy(grown.get(), bytes_.get() + start_, pending);
    bytes_ = std::move(grown);
    capacity_ = capacity;
  } else if (start_ != 0 && pending) {
    std::memmove(bytes_.get(), bytes_.get() + start_, pending);
  }
  start_ = 0;
  end_ = pending;
  return bytes_.get() + end_;
}

}  // namespace reelout
