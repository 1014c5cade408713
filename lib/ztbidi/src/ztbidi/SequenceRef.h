// A non-owning view over a run of elements; the viewed storage must outlive it.
#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace ZtBidi {

template <typename T>
class SequenceRef {
 public:
  using value_type = T;
  using const_iterator = const T*;
  static constexpr size_t npos = std::numeric_limits<size_t>::max();

  constexpr SequenceRef() = default;
  constexpr SequenceRef(const T* data, size_t size) : data_(data), size_(size) {}
  SequenceRef(const std::vector<T>& v) : data_(v.data()), size_(v.size()) {}  // NOLINT: implicit by design

  constexpr const T* data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const T* begin() const { return data_; }
  constexpr const T* end() const { return data_ + size_; }
  const T& operator[](size_t i) const { return data_[i]; }

  // Elements from offset on, at most count of them; an offset past the end is a fault.
  SequenceRef substr(size_t offset, size_t count = npos) const {
    if (offset > size_) throw std::out_of_range("SequenceRef::substr");
    size_t left = size_ - offset;
    return SequenceRef(data_ + offset, count < left ? count : left);
  }

  std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }

 private:
  const T* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace ZtBidi
