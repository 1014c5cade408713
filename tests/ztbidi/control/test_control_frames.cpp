// Frames of the network control port: the request bytes, the marker scan and
// the three ways a reply is read, fed in pieces of several sizes.
#include <gtest/gtest.h>

#include "../sim_printer.h"
#include "BasicInputStream.h"
#include "control/Frame.h"
#include "control_fixture.h"

using namespace ZtBidi;
using control_test::Bytes;
using control_test::PieceStream;

namespace {

// Builds a frame as marker 0x40 0x40, a big-endian 16-bit command, a big-endian 32-bit length
// field, then the payload. For example, Frame(7, {}) is 40 40 00 07 00 00 00 00. The length field
// may disagree with the payload so that broken frames can be built.
Bytes Frame(uint16_t command, const Bytes& payload, uint32_t lengthField) {
  Bytes b{0x40, 0x40, uint8_t(command >> 8), uint8_t(command), uint8_t(lengthField >> 24), uint8_t(lengthField >> 16),
          uint8_t(lengthField >> 8), uint8_t(lengthField)};
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
// The well-formed case, where the length field equals the payload size.
Bytes Frame(uint16_t command, const Bytes& payload) { return Frame(command, payload, uint32_t(payload.size())); }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The sizes 1, 3, 1024 and 1 MiB. The 1 MiB size is larger than every input here, so it delivers
// the whole input in one receive.
const size_t kPieces[] = {1, 3, 1024, 1 << 20};

// Stream form: the bytes come through a PieceStream at the given size and a BasicInputStream with
// a 1 MiB buffer.
control::Response FromStream(const Bytes& bytes, size_t piece) {
  PieceStream s(bytes, piece);
  BasicInputStream<char> in(s, 1 << 20);
  return control::Response::Parse(in);
}

// One callback call: its command, whether the pointer was null, and its length.
struct Piece {
  uint32_t command;
  bool null;
  size_t length;
  bool operator==(const Piece& o) const { return command == o.command && null == o.null && length == o.length; }
};

// Records every callback call in order. When data is given, the non-null pieces are appended to
// it.
std::vector<Piece> Pieces(const Bytes& bytes, size_t piece, Bytes* data = nullptr) {
  PieceStream s(bytes, piece);
  BasicInputStream<char> in(s, 1 << 20);
  std::vector<Piece> out;
  control::Response::Parse(in, [&](uint32_t command, const uint8_t* p, size_t n) {
    out.push_back(Piece{command, p == nullptr, n});
    if (data && p) data->insert(data->end(), p, p + n);
  });
  return out;
}

}  // namespace

// The request header carries the payload length: 4 for four zero bytes, and 0 for an empty
// payload, which leaves just the 8-byte header.
TEST(ControlFrames, RequestBytes) {
  EXPECT_EQ((control::Request{7, Bytes(4, 0)}.Serialize()), (Bytes{0x40, 0x40, 0, 7, 0, 0, 0, 4, 0, 0, 0, 0}));
  EXPECT_EQ((control::Request{0x10B, {}}.Serialize()), (Bytes{0x40, 0x40, 1, 0x0B, 0, 0, 0, 0}));
}

// Every row is parsed by the range form and by the stream form at each piece size. The two forms
// disagree only when a payload is cut: the range form zero-pads to the length field, {1,2,3}
// becoming {1,2,3,0,0,0}, while the stream form fails. Up to 64 KiB of garbage and lengths up to
// 16 MiB are allowed.
TEST(ControlFrames, RecordFormsReadTheFirstFrame) {
  const Bytes payload{1, 2, 3, 0x40, 0x40, 9};
  struct Row {
    const char* what;
    Bytes bytes;
    uint16_t command;  // expected, when both forms read a frame
    Bytes data;
    int streamCode;  // 0: read as the range form
    int rangeCode;
  } rows[] = {
      {"plain frame", Frame(0x107, payload), 0x107, payload, 0, 0},
      {"garbage and lone 0x40 bytes ahead", Cat({'x', 0x40, 'y', 0x40, 0x41, 0}, Frame(0x107, payload)), 0x107,
       payload, 0, 0},
      {"frame followed by more bytes", Cat(Frame(0x119, {1, 2}), {0x40, 0x40, 0, 1}), 0x119, {1, 2}, 0, 0},
      {"header of an empty frame and nothing behind it", Frame(0x10C, {}), 0, {}, 1006, 1006},
      {"empty frame with a byte behind it", Cat(Frame(0x10C, {}), {0}), 0x10C, {}, 0, 0},
      {"payload cut short", Frame(0x107, {1, 2, 3}, 6), 0x107, {1, 2, 3, 0, 0, 0}, 1006, 0},
      {"header cut short", {0x40, 0x40, 1, 7, 0, 0}, 0, {}, 1006, 1006},
      {"no marker at all", Bytes(100, 0x41), 0, {}, 1006, 1006},
      {"nothing", {}, 0, {}, 1006, 1006},
      {"more garbage than a reply may carry", Cat(Bytes(64 * 1024 + 1, 'g'), Frame(0x107, payload)), 0, {}, 1006,
       1006},
      {"a length beyond what a reply may carry", Frame(0x107, payload, (16u << 20) + 1), 0, {}, 1006, 1006},
      {"a length far beyond the bytes there", Frame(0x107, payload, 0xFFFFFFF0u), 0, {}, 1006, 1006},
  };
  for (const auto& r : rows) {
    int code = ErrorCodeOf([&] {
      // The range form reads straight from the whole byte vector.
      control::Response got = control::Response::Parse(SequenceRef<uint8_t>(r.bytes));
      EXPECT_EQ(got.command, r.command) << r.what;
      EXPECT_EQ(got.data, r.data) << r.what;
    });
    EXPECT_EQ(code, r.rangeCode) << r.what;
    // The stream form must reach the same result at every piece size, down to one byte per
    // receive.
    for (size_t piece : kPieces) {
      int streamCode = ErrorCodeOf([&] {
        control::Response got = FromStream(r.bytes, piece);
        EXPECT_EQ(got.command, r.command) << r.what;
        EXPECT_EQ(got.data, r.data) << r.what;
      });
      EXPECT_EQ(streamCode, r.streamCode) << r.what << ", pieces of " << piece;
    }
  }
}

// After 'z', the scan takes the first two 0x40 bytes as the marker. The third 0x40 and 0x07 then
// form command 0x4007, the length field is 2, and the payload is {9,8}. The final 0 is left
// unread.
TEST(ControlFrames, ThreeMarkerBytesMakeACommandOf0x40XX) {
  const Bytes bytes{'z', 0x40, 0x40, 0x40, 0x07, 0, 0, 0, 2, 9, 8, 0};
  EXPECT_EQ(control::Response::Parse(SequenceRef<uint8_t>(bytes)).command, 0x4007);
  control::Response r = FromStream(bytes, 1);
  EXPECT_EQ(r.command, 0x4007);
  EXPECT_EQ(r.data, (Bytes{9, 8}));
}

// The callback form splits the payload into pieces of 1024: 2500 becomes 1024+1024+452. A length
// that is an exact multiple, including 0, adds one zero-length piece, and a null call always ends
// the reply. The trailing {0} byte is needed because an empty frame with nothing behind it is
// refused.
TEST(ControlFrames, CallbackFormHandsOnPiecesOf1024) {
  struct Row {
    size_t length;
    std::vector<size_t> pieces;
  } rows[] = {
      {2500, {1024, 1024, 452}},
      {2048, {1024, 1024, 0}},
      {1, {1}},
      {0, {0}},
  };
  for (const auto& r : rows) {
    Bytes payload(r.length);
    // A position-dependent pattern, so a misordered or repeated piece would show in the collected
    // data.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 7);
    for (size_t piece : kPieces) {
      Bytes data;
      std::vector<Piece> expected;
      for (size_t n : r.pieces) expected.push_back(Piece{0x10B, false, n});
      expected.push_back(Piece{0x10B, true, 0});
      EXPECT_EQ(Pieces(Cat(Frame(0x10B, payload), {0}), piece, &data), expected) << r.length << "/" << piece;
      EXPECT_EQ(data, payload);
    }
  }
}

// Only 1500 of the 2000 announced bytes are present. The first whole 1024 piece is delivered, the
// remaining 476 bytes fail with 1006, and neither a partial piece nor the end call is made.
TEST(ControlFrames, CallbackFormFailsOnACutPayloadAfterTheWholePieces) {
  Bytes payload(1500, 0x33);
  Bytes cut = Frame(0x10B, payload, 2000);
  std::vector<Piece> seen;
  PieceStream s(cut, 100);
  BasicInputStream<char> in(s, 1 << 20);
  int code = ErrorCodeOf([&] {
    control::Response::Parse(in, [&](uint32_t c, const uint8_t* p, size_t n) { seen.push_back({c, p == nullptr, n}); });
  });
  EXPECT_EQ(code, 1006);
  EXPECT_EQ(seen, (std::vector<Piece>{{0x10B, false, 1024}}));
  // An empty frame with nothing behind it is refused here too.
  EXPECT_EQ(ErrorCodeOf([&] { Pieces(Frame(0x10B, {}), 5); }), 1006);
}
