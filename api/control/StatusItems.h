// The CSV item tables of the status export: one row per line, applied to a
// raw record (the status record or the ink-version vector).
#ifndef ZT_API_CONTROL_STATUSITEMS_H
#define ZT_API_CONTROL_STATUSITEMS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace ztctrl {

enum ItemKind : int32_t {
    kDecimal = 0,
    kHex = 1,
    kVersion = 2,
    kIpv4 = 3,
    kDate = 4, // printer clock, shown in local time
    kText = 5,
    kInkLevel = 6,
};

struct _TITEM_ {
    const char *label; // null ends a table
    int32_t offset;
    int32_t kind;
    int32_t size;
    int32_t count;
};

extern const _TITEM_ itemStatus[];
extern const _TITEM_ itemOption[];
extern const _TITEM_ itemMaint[];
extern const _TITEM_ itemMainteInkVer[];

// One element's text (with its leading comma) at `p`, which holds `size`
// bytes of the row.
std::string ItemText(const _TITEM_ &row, const uint8_t *p);

// The lines of a table over a record: 0, or -2 at the first row beyond the
// record (the lines before it are in `out`).
int CsvLines(const uint8_t *data, size_t size, const _TITEM_ *table, std::string &out);

// 0; -1 the file cannot be opened; -2 a row lies beyond the record (the lines
// before it stay). An empty path writes to standard output.
int WriteCsvFile(const char *path, bool append, const uint8_t *data, size_t size, const _TITEM_ *table);

// "%d/%m/%Y %H:%M:%S" of seconds since 1970 in local time; empty when the
// time cannot be formed.
std::string LocalTime(int64_t seconds);

// Seconds between 1970-01-01 and the printer clock's 2000-01-01 (UTC).
constexpr int64_t kClockEpoch = 946684800;

// Printer text in CSV double quotes, a quote inside doubled; control
// characters (line breaks included) become spaces.
std::string Quoted(const std::string &text);
// Printer text as a bare CSV field: as it stands when it holds no separator,
// quote, line break or other control character; control characters become
// spaces, and a text that held a separator, quote or line break is quoted.
std::string Field(const std::string &text);

} // namespace ztctrl

#endif
