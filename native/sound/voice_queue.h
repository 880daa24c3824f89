#pragma once
// An ordered list of hardware voice numbers: the free, pending and playing
// lists of each core and the sounding, sustained and released lists of each
// synth channel. A voice is in at most one list of each kind, so a list
// holds at most every voice once; its storage is a fixed array, so that
// moving voices between lists never allocates, and the order of its items
// is the order a double-ended queue would keep.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>

namespace orvek {

class VoiceQueue {
 public:
  static constexpr std::size_t kCapacity = 48;  // every hardware voice
  using value_type = std::int8_t;
  using iterator = std::int8_t*;
  using const_iterator = const std::int8_t*;

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  std::int32_t front() const { return items_[0]; }
  std::int32_t back() const { return items_[size_ - 1]; }
  std::int32_t operator[](std::size_t k) const { return items_[k]; }

  void push_front(std::int32_t voice) {
    check_room();
    std::copy_backward(begin(), end(), end() + 1);
    items_[0] = static_cast<std::int8_t>(voice);
    ++size_;
  }
  void push_back(std::int32_t voice) {
    check_room();
    items_[size_++] = static_cast<std::int8_t>(voice);
  }
  void pop_front() { erase(begin()); }
  void pop_back() { --size_; }
  iterator erase(const_iterator at) {
    const auto k = static_cast<std::size_t>(at - items_.data());
    std::copy(items_.begin() + static_cast<std::ptrdiff_t>(k) + 1, items_.begin() + static_cast<std::ptrdiff_t>(size_),
              items_.begin() + static_cast<std::ptrdiff_t>(k));
    --size_;
    return items_.data() + k;
  }
  void clear() { size_ = 0; }

  iterator begin() { return items_.data(); }
  iterator end() { return items_.data() + size_; }
  const_iterator begin() const { return items_.data(); }
  const_iterator end() const { return items_.data() + size_; }
  std::reverse_iterator<const_iterator> rbegin() const { return std::reverse_iterator<const_iterator>(end()); }
  std::reverse_iterator<const_iterator> rend() const { return std::reverse_iterator<const_iterator>(begin()); }

 private:
  void check_room() const {
    if (size_ == kCapacity) throw std::logic_error("MODHSYN voice list out of step");
  }

  std::array<std::int8_t, kCapacity> items_{};
  std::uint8_t size_ = 0;
};

}  // namespace orvek
