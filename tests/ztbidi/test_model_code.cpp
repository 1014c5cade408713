#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ModelCode.h"
#include "communications/Lookup.h"

using namespace ZtBidi;

TEST(BidiModelCode, MdlField) {
  struct Row { const char* id; const char* mdl; } rows[] = {
      {"MFG:Vantrel;MDL:ZTQ510;CLS:PRINTER;", "ZTQ510"},
      {"MFG:Vantrel;MDL:ZTQ510", ""},
      {"MODEL:ZTQ510;", ""},
      {"", ""},
      {"MDL:;", ""},
      {"MFG:V;MDL:ZTQ880 QMTV;MDL:X;", "ZTQ880 QMTV"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(GetMDLFromIEEE1284DeviceID(r.id), r.mdl) << r.id;
    EXPECT_EQ(communications::GetMDL(r.id), r.mdl) << r.id;
  }
}

TEST(BidiModelCode, FromModelText) {
  struct Row { const char* text; int code; } rows[] = {
      {"ZTQ-2xx", 1}, {"ZTQ lux", 2}, {"ZTQ880", 3}, {"ZTQ880 QMTV", 4}, {"ZTQ8JETNODE", 5},
      {"ZTQ880PLD", 6}, {"ZTQ880WHD", 7}, {"ZTQ510", 8}, {"ztq510", 0}, {"ZTQ510 ", 0}, {"", 0}};
  for (const auto& r : rows) EXPECT_EQ(static_cast<int>(ModelCodeFromString(r.text)), r.code) << r.text;
}

TEST(BidiModelCode, FromDriverName) {
  struct Row { const char* driver; const char* model; } rows[] = {
      {"Vantrel ZTQ-2", "ZTQ-2xx"}, {"Vantrel ZTQ lux", "ZTQ lux"}, {"Vantrel ZTQ-8", "ZTQ880"},
      {"Vantrel ZTQ-8 Added Shades QMTV", "ZTQ880 QMTV"}, {"Vantrel ZTQ-8 Jet Node", "ZTQ8JETNODE"},
      {"Vantrel ZTQ-8m", "ZTQ880PLD"}, {"Vantrel ZTQ-8m Added Shades QMTV", "ZTQ880WHD"},
      {"Vantrel ZTQ510", "ZTQ510"}, {"Vantrel ZTQ-8m ", ""}, {"vantrel ztq510", ""}};
  for (const auto& r : rows) EXPECT_EQ(DeviceInfo::ModelNameFromDriverName(r.driver), r.model) << r.driver;
}

TEST(BidiModelCode, Json) {
  nlohmann::json j;
  to_json(j, DeviceInfo{ModelCode::ZTQ510, ModelCode::Unknown});
  EXPECT_EQ(j.dump(), R"({"device":"unknown","driver":"ZTQ510"})");
  to_json(j, static_cast<ModelCode>(9));
  EXPECT_EQ(j, "unknown");
  to_json(j, ModelCode::ZTQ880QMTV);
  EXPECT_EQ(j, "ZTQ880 QMTV");
}
