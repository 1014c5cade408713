// The twelve 17x17x17 Lab tables the library carries. Node (iR, iG, iB)
// sits at byte ((iR * 17 + iG) * 17 + iB) * 4 and holds (0, L, a, b).
#ifndef TINTSHEET_TABLES_H
#define TINTSHEET_TABLES_H

#define TINTSHEET_EXPORT __attribute__((visibility("default")))

constexpr int kTableBytes = 19652;

extern "C" {
TINTSHEET_EXPORT extern const unsigned char sRGB[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char MacDiplay[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char DisplayP3[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_CO[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_WC[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_CO_HV_Vi[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_WC_HV_Vi[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_CO_HV_Na[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_WC_HV_Na[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_DTF_R2R_WC[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_DTF_R2R_HV_WC_Vi[kTableBytes];
TINTSHEET_EXPORT extern const unsigned char ZTQ_DTF_R2R_HV_WC_Na[kTableBytes];
}

#endif
