// The 43 fields of the job option record as a table: name (also the JSON
// key), offset, size and how the JSON form writes the value.
#ifndef ZTQ510_OPTION_FIELDS_H
#define ZTQ510_OPTION_FIELDS_H

#include <cstddef>
#include <cstdint>

#include "ZTQ510Option.h"

namespace ztoption {

enum class FieldKind : uint8_t {
    Text,     // char[size], NUL-terminated within the field
    Flag,     // int8 written as true/false
    Signed,   // int8 or int32 written as a signed integer
    Unsigned, // uint8 or uint32 written as an unsigned integer
};

struct OptionField {
    const char *name;
    size_t offset;
    size_t size;
    FieldKind kind;
};

// In ascending byte order of the names, the order of the JSON form.
extern const OptionField kOptionFields[];
extern const size_t kOptionFieldCount;

// The field named exactly `name`, or null.
const OptionField *FindOptionField(const char *name, size_t len);

// Stores the low-order bytes of `value` into a number field.
void StoreNumber(_ZTQ510_OPTION *opt, const OptionField &f, uint32_t value);
// Reads a number field, sign-extended for Signed and Flag fields.
int64_t LoadNumber(const _ZTQ510_OPTION &opt, const OptionField &f);

// Copies `len` bytes into a fixed text field: cut to the field's size minus
// one at a UTF-8 character boundary, NUL-terminated, zero-filled.
void StoreText(char *field, size_t fieldSize, const char *text, size_t len);

} // namespace ztoption

#endif
