// Reading a large reply (a printer log) from a stream: whole commands and pieces.
#include <benchmark/benchmark.h>

#include <sstream>

#include "Ztq2Parse.h"

using namespace ZtBidi;

namespace {
// The reply is one job holding a single command of `payload` identical bytes, serialized for the
// ZTQ510 and wrapped in the network bidi framing. It is built once, outside the timed loop.
std::string LogReply(size_t payload) {
  Ztq2Job job{JobStart{0x0C, 0x43, 1}, {Command{6, std::vector<uint8_t>(payload, 0x45)}}, JobEnd{0, 1}};
  auto block = SerializeAsZtq2NetworkBidi(job.Serialize(ModelCode::ZTQ510));
  return std::string(block.begin(), block.end());
}
}  // namespace

static void BM_WalkCommands(benchmark::State& state) {
  std::string reply = LogReply(size_t(state.range(0)));
  for (auto _ : state) {
    // A new stream is made in each iteration because the walk reads it to its end.
    std::istringstream in(reply);
    // Taking the payload's data keeps the whole-command walk from being optimised away.
    size_t n = WalkZtq2NetworkBidi(1, in, CommandCallback([](const Command& c) { benchmark::DoNotOptimize(c.payload.data()); }));
    benchmark::DoNotOptimize(n);
  }
  // The bytes counted are the whole reply, framing included, not only the payload.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}
// The payloads are 64 KiB and 4 MiB.
BENCHMARK(BM_WalkCommands)->Arg(1 << 16)->Arg(1 << 22);

static void BM_WalkPieces(benchmark::State& state) {
  std::string reply = LogReply(size_t(state.range(0)));
  for (auto _ : state) {
    std::istringstream in(reply);
    size_t total = 0;
    // Here the payload arrives through the piece callback, and only the lengths of the pieces are
    // summed.
    WalkZtq2NetworkBidi(1, in, PayloadPieceCallback([&](uint32_t, const uint8_t*, size_t n) { total += n; }));
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}
BENCHMARK(BM_WalkPieces)->Arg(1 << 16)->Arg(1 << 22);
