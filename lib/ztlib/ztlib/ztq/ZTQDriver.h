/* The driver folder and the per-model files installed in it. */
#ifndef ZTQ_DRIVER_H
#define ZTQ_DRIVER_H

#include "zt_export.h"

/* Writes the driver folder, NUL-terminated, into `dst`; it is at most 260
 * bytes long (the build refuses a longer one). */
ZT_API void ZTQ_GetDriverPath(char *dst);
/* The integer "SetupMode" of the model file of `bit`; 0 when `bit` is not a
 * model bit, the file is missing or not a dictionary, or the key is absent. */
ZT_API int ZTQ_GetCustomMode(int bit);

#ifdef __cplusplus
namespace ztq {

/* File names in the driver folder of one model bit. */
struct ModelFiles {
    int bit;
    const char *modelFile;    /* property list with "SetupMode" */
    const char *modelLibrary; /* null when the model has no library */
};

/* The entry of `bit`, or null when `bit` is not exactly one model bit. */
const ModelFiles *FindModelFiles(int bit);

/* The driver folder, with its trailing slash. */
const char *DriverFolder();

/* "SetupMode" of the model file of `bit` in `folder` (with trailing slash). */
int CustomModeIn(const char *folder, int bit);

} // namespace ztq
#endif

#endif
