// Working tables shared by the conversions and the search (library-internal).
#ifndef TINTSHEET_GRID_TABLE_H
#define TINTSHEET_GRID_TABLE_H

#include <cstdint>

namespace tintsheet {

constexpr int kGridPoints = 17;
constexpr int kNodeValues = 4;
constexpr int kTableElements = kGridPoints * kGridPoints * kGridPoints * kNodeValues;

// Process-wide slots, filled by the builders; the library takes no locks.
extern uint16_t *ptable_sRGB;
extern uint16_t *ptable_MacDisplay;
extern uint16_t *ptable_DisplayP3;
extern uint16_t *ptable_s;

// Slot of display profile 0..2, or nullptr for any other number.
uint16_t **DisplaySlot(int displayProfile);

// Reads (red, green, blue), each taken as its low byte, through a working
// table and gives the rescaled L, a and b bytes; white reads as all zero.
void ReadThroughTable(uint16_t *table, int red, int green, int blue, int bytes[3]);

} // namespace tintsheet

#endif
