// Operations with a result of their own: print start, EEPROM access, logs
// through the caller's callback and the free test command.
#include "ZtBidi.h"
#include "ZtBidiEeprom.h"

using namespace ZtBidi;
using namespace ZtBidi::capi;

// Both entry types must be the same size, although the list export below still copies each entry
// field by field.
static_assert(sizeof(ztbidi_eeprom_block_info_tag) == sizeof(EepromBlockInfo), "one entry layout");

ZT_API void ztbidi_store_eeprom_block_data(ztbidi_printer_tag* printer, const ztbidi_eeprom_block_data_tag* block,
                                           ztbidi_error* err) {
  CallVoid(printer, err, [&](const Printer& p) {
    // Checked inside Call, so a null block sets err to the argument error instead of being
    // dereferenced.
    Error::VerifyArgument(block != nullptr);
    EepromBlockData data;
    data.header0 = block->header0;
    data.header1 = block->header1;
    // Only the pointer is copied, so the caller's bytes must stay valid until StoreEepromBlockData
    // returns.
    data.data = block->data;
    data.size = block->size;
    Bidi(p).StoreEepromBlockData(data);
  });
}

ZT_API unsigned ztbidi_start_print(ztbidi_printer_tag* printer, const uint8_t* data, size_t size, ztbidi_error* err) {
  // The result is converted to unsigned, and 0 is also the failure value, so only err marks a
  // failure.
  return Call(printer, err, 0u, [&](const Printer& p) { return unsigned(Bidi(p).StartPrint(data, size)); });
}

ZT_API ztbidi_eeprom_block_list_tag ztbidi_list_eeprom_blocks(ztbidi_printer_tag* printer, ztbidi_error* err) {
  return Call(printer, err, ztbidi_eeprom_block_list_tag{0, nullptr}, [](const Printer& p) {
    const std::vector<EepromBlockInfo> blocks = Bidi(p).ListEepromBlocks();
    // With no blocks this is a zero-length new[] block, still non-null, to be released with
    // ztbidi_free_eeprom_block_info.
    auto* out = new ztbidi_eeprom_block_info_tag[blocks.size()];
    for (size_t i = 0; i < blocks.size(); ++i) out[i] = {blocks[i].word0, blocks[i].word1, blocks[i].word2};
    return ztbidi_eeprom_block_list_tag{blocks.size(), out};
  });
}

ZT_API ztbidi_eeprom_block_data_tag* ztbidi_load_eeprom_block_data(ztbidi_printer_tag* printer, unsigned block,
                                                                   ztbidi_error* err) {
  return Call<ztbidi_eeprom_block_data_tag*>(printer, err, nullptr, [&](const Printer& p) {
    const commands::LoadEepromBlockDataResponse reply = Bidi(p).LoadEepromBlockData(block);
    // The record and its storage are freed together. If anything throws before release, unique_ptr
    // frees the record; after release, the caller returns it through
    // ztbidi_free_eeprom_block_data, which casts back to this type.
    auto record = std::make_unique<OwnedEepromBlock>();
    record->header0 = reply.header0;
    record->header1 = reply.header1;
    record->size = reply.data.size();
    // An empty block gets a null data pointer and no storage.
    record->data = nullptr;
    if (!reply.data.empty()) {
      record->storage.reset(new uint8_t[reply.data.size()]);
      std::memcpy(record->storage.get(), reply.data.data(), reply.data.size());
      record->data = record->storage.get();
    }
    return static_cast<ztbidi_eeprom_block_data_tag*>(record.release());
  });
}

ZT_API void ztbidi_fetch_log(ztbidi_printer_tag* printer, ztbidi_data_callback_t callback, void* context,
                             ztbidi_error* err) {
  // WrapCallback throws on a null callback before Bidi sends anything.
  CallVoid(printer, err, [&](const Printer& p) { Bidi(p).FetchLog(WrapCallback(callback, context)); });
}

ZT_API char* ztbidi_fetch_parts_log(ztbidi_printer_tag* printer, time_t since, unsigned size,
                                    ztbidi_data_callback_t callback, void* context, ztbidi_error* err) {
  return Call<char*>(printer, err, nullptr, [&](const Printer& p) {
    // TimePointOf converts since from seconds. The log data goes to the callback, while the
    // returned text is a new[] copy for ztbidi_free_string.
    return CopyText(Bidi(p).FetchPartsLog(TimePointOf(since), size, WrapCallback(callback, context)));
  });
}

ZT_API char* ztbidi_fetch_parts_log_common(ztbidi_printer_tag* printer, time_t since, unsigned size,
                                           ztbidi_data_callback_t callback, void* context, ztbidi_error* err) {
  return Call<char*>(printer, err, nullptr, [&](const Printer& p) {
    return CopyText(Bidi(p).FetchPartsLogCommon(TimePointOf(since), size, WrapCallback(callback, context)));
  });
}

ZT_API char* ztbidi_try_new_command(ztbidi_printer_tag* printer, uint16_t command, bool maintenance, bool expects_reply,
                                    const char* payload_path, ztbidi_error* err) {
  return Call<char*>(printer, err, nullptr, [&](const Printer& p) {
    // The two flags and the path go to Bidi unchanged; payload_path is not checked for null here.
    return CopyText(Bidi(p).TryNewCommand(command, maintenance, expects_reply, payload_path));
  });
}
