// The addon's name table against the library it carries: every name is
// exported, once, and the entries the addon calls by number name the
// functions it means.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <set>
#include <string>

#include "Library.h"

using namespace ztbidi_bindings;

TEST(LibraryNames, EveryNameIsExportedByTheCarriedLibrary)
{
    void *handle = dlopen(ZTBIDI_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    std::set<std::string> seen;
    for (const char *name : kLibraryNames) {
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
        EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    }
    const struct {
        int entry;
        const char *name;
    } called[] = {
        {kOpenPrinter, "ztbidi_open_printer"},
        {kClosePrinter, "ztbidi_close_printer"},
        {kFetchLog, "ztbidi_fetch_log"},
        {kFetchPartsLog, "ztbidi_fetch_parts_log"},
        {kFetchPartsLogZtq8, "ztbidi_fetch_parts_log_ztq8"},
        {kCtrlFetchPartsLog, "ztbidictrl_fetch_parts_log"},
        {kFreeEepromBlockData, "ztbidi_free_eeprom_block_data"},
        {kFreeString, "ztbidi_free_string"},
    };
    for (const auto &c : called) {
        EXPECT_STREQ(kLibraryNames[c.entry], c.name);
    }
    EXPECT_STREQ(kLibraryNames[kLibraryEntryCount - 1], "ztbidi_update_firmware_ztq510");
}
