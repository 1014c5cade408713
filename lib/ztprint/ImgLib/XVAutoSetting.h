/* Auto setting: when a page opens, chooses the lookup-table, calibration and
 * colour-improvement files of the job and reads the ink limit from the
 * auto-setting record of its print mode. */
#ifndef XV_AUTO_SETTING_H
#define XV_AUTO_SETTING_H

#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

enum {
    XV_ERR_AUTO_RECORD = -521, /* record short, wrong magic or format */
    XV_ERR_AUTO_OPEN = -522,   /* record cannot be opened */
};

ZT_BEGIN_C

/* Fills BinarizationType, iAutoParam, cImproveFilePath, cProfileFilePath,
 * cCalFilePath, iInkLimit and fInkLimitFactor when bAutoSetting is set;
 * 0, -521 or -522. The paths are filled also when the record fails. */
int XVAutoSetting(OUTPUT_INFO *oi, const PRINT_INFO *pi);

/* The same with the data files in folder (ending with '/'). */
int XVAutoSettingIn(const char *folder, OUTPUT_INFO *oi, const PRINT_INFO *pi);

ZT_END_C

#endif
