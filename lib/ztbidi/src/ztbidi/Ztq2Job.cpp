/*
 * Turns print-channel jobs into wire bytes: 2432 zero bytes, a 32-byte start header, one "##"
 * frame per command, a 16-byte end header, then zero padding whose layout depends on the printer
 * model. SerializeJob does this once for both job types; the getter passed in maps each list
 * element to the Command to write. The model is either given by the caller or resolved through
 * ModelCodeForPadding, which may query the connector. Request jobs also total the replies their
 * commands expect, for the reader on the other side.
 */
#include "Ztq2Job.h"

#include "ByteUtils.h"
#include "Error.h"
#include "communications/Connector.h"

namespace ZtBidi {

namespace {

// The two markers share their first four bytes and differ only in the fifth, which is how a start
// header is told from an end header; Ztq2Parse.cpp searches for the same five bytes.
constexpr uint8_t kJobStartMarker[5] = {0x1B, 0x7C, 0x31, 0x30, 0x40};  // ESC "|10@"
constexpr uint8_t kJobEndMarker[5] = {0x1B, 0x7C, 0x31, 0x30, 0x24};    // ESC "|10$"
// The fields in order are reserveSize, blockSize, zeroRunLength and zeroRunFirst.
constexpr ModelParams kDefaultParams{10240, 10240, 2048, true};
constexpr ModelParams kSiblingParams{6528, 2048, 2048, false};

// The 32 bytes hold the marker at 0 to 4, kind at 5, jobClass at 6 and jobId at 8 to 11; bytes 7
// and 12 to 31 stay zero from the resize.
void AppendStart(std::vector<uint8_t>& out, const JobStart& s) {
  size_t at = out.size();
  out.resize(at + kJobStartSize, 0);
  std::copy(kJobStartMarker, kJobStartMarker + 5, out.begin() + at);
  out[at + 5] = s.kind;
  out[at + 6] = s.jobClass;
  PutU32(&out[at + 8], s.jobId);
}

// The 16 bytes hold the marker at 0 to 4, kind at 5 and jobId at 8 to 11; every other byte is
// zero.
void AppendEnd(std::vector<uint8_t>& out, const JobEnd& e) {
  size_t at = out.size();
  out.resize(at + kJobEndSize, 0);
  std::copy(kJobEndMarker, kJobEndMarker + 5, out.begin() + at);
  out[at + 5] = e.kind;
  PutU32(&out[at + 8], e.jobId);
}

// Example: id 0x0102 with a 3-byte payload appends 11 bytes ("##", id, length 3, payload). The
// check runs before out grows, so a throw leaves out unchanged.
void AppendCommand(std::vector<uint8_t>& out, const Command& c) {
  // The frame's length field is 32 bits wide.
  Error::VerifyArgument(c.payload.size() <= UINT32_MAX);
  size_t at = out.size();
  out.resize(at + kCommandHeaderSize);
  out[at] = '#';
  out[at + 1] = '#';
  PutU16(&out[at + 2], c.id);
  PutU32(&out[at + 4], static_cast<uint32_t>(c.payload.size()));
  out.insert(out.end(), c.payload.begin(), c.payload.end());
}

template <typename Commands, typename GetCommand>
std::vector<uint8_t> SerializeJob(const JobStart& start, const Commands& commands, const JobEnd& end, ModelCode model,
                                  GetCommand get) {
  const ModelParams& p = ModelParamsFor(model);
  std::vector<uint8_t> out;
  out.reserve(p.reserveSize);
  out.resize(kJobLeadInSize, 0);
  AppendStart(out, start);
  for (const auto& c : commands) AppendCommand(out, get(c));
  AppendEnd(out, end);
  // A length that is already a multiple of the block still gets a whole block.
  if (p.zeroRunFirst) {
    out.resize(out.size() + p.zeroRunLength, 0);
    // Default model: one 3-byte command gives 2432+32+11+16 = 2491 bytes. The zero run makes it
    // 4539, and 10240-4539 = 5701 more bytes bring it to 10240.
    out.resize(out.size() + p.blockSize - out.size() % p.blockSize, 0);
  } else {
    // Sibling model with the same 2491 bytes: 2491 % 2048 = 443, so 1605 bytes bring it to 4096,
    // and the zero run ends it at 6144.
    out.resize(out.size() + p.blockSize - out.size() % p.blockSize, 0);
    out.resize(out.size() + p.zeroRunLength, 0);
  }
  return out;
}

}  // namespace

// Unknown and ZTQ510 use the default parameters; the seven other listed models use the sibling
// parameters.
const std::map<ModelCode, ModelParams> kModelParams = {
    {ModelCode::Unknown, kDefaultParams},     {ModelCode::ZTQ510, kDefaultParams},
    {ModelCode::ZTQ2xx, kSiblingParams},      {ModelCode::ZTQlux, kSiblingParams},
    {ModelCode::ZTQ880, kSiblingParams},      {ModelCode::ZTQ880QMTV, kSiblingParams},
    {ModelCode::ZTQ8JETNODE, kSiblingParams}, {ModelCode::ZTQ880PLD, kSiblingParams},
    {ModelCode::ZTQ880WHD, kSiblingParams},
};

// Both branches return objects with static storage, so the reference stays valid after the call.
const ModelParams& ModelParamsFor(ModelCode code) {
  auto it = kModelParams.find(code);
  return it == kModelParams.end() ? kDefaultParams : it->second;
}

// A standalone header without the lead-in or the padding.
std::vector<uint8_t> JobStart::Serialize() const {
  std::vector<uint8_t> out;
  AppendStart(out, *this);
  return out;
}

std::vector<uint8_t> JobEnd::Serialize() const {
  std::vector<uint8_t> out;
  AppendEnd(out, *this);
  return out;
}

std::vector<uint8_t> Command::Serialize() const {
  std::vector<uint8_t> out;
  AppendCommand(out, *this);
  return out;
}

// Weak: the library built alone for the addon puts a fixed model in its place.
__attribute__((weak)) ModelCode ModelCodeForPadding(std::unique_ptr<communications::Connector>& connector) {
  // Any exception from the device-ID query, whatever its type, leads to the driver lookup.
  try {
    return DeviceInfo::ModelCodeFromIEEE1284DeviceID(connector);
  } catch (...) {
    return DeviceInfo::ModelCodeFromDriver(connector);
  }
}

std::vector<uint8_t> Ztq2Job::Serialize(ModelCode model) const {
  return SerializeJob(start, commands, end, model, [](const Command& c) -> const Command& { return c; });
}

std::vector<uint8_t> Ztq2Job::Serialize(std::unique_ptr<communications::Connector>& connector) const {
  return Serialize(ModelCodeForPadding(connector));
}

// responseCount is never written to the bytes; only RequiredResponseCount reads it.
std::vector<uint8_t> Ztq2RequestJob::Serialize(ModelCode model) const {
  return SerializeJob(start, commands, end, model, [](const RequestCommand& c) -> const Command& { return c.command; });
}

std::vector<uint8_t> Ztq2RequestJob::Serialize(std::unique_ptr<communications::Connector>& connector) const {
  return Serialize(ModelCodeForPadding(connector));
}

// Commands with counts 1, 2 and 0 give 3; an empty list gives 0.
size_t Ztq2RequestJob::RequiredResponseCount() const {
  size_t n = 0;
  for (const auto& c : commands) n += c.responseCount;
  return n;
}

}  // namespace ZtBidi
