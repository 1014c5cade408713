// Helpers shared by the command tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Error.h"
#include "SequenceRef.h"
#include "scoped_time_zone.h"

using Bytes = std::vector<uint8_t>;

// The code of the ZtBidi::Error that fn throws; 0 when it throws none.
inline int32_t ErrorCodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ZtBidi::Error& e) {
    return e.Code();
  }
  return 0;
}

// Payload bytes followed by zeros up to size.
inline Bytes Padded(Bytes b, size_t size) {
  b.resize(size, 0);
  return b;
}

inline ZtBidi::SequenceRef<uint8_t> Ref(const Bytes& b) { return ZtBidi::SequenceRef<uint8_t>(b); }

