// The carried Lab tables: reference nodes, smoothness, grey axis.
#include <gtest/gtest.h>

#include <cmath>

#include "Tintsheet.h"

namespace {

struct Named {
    const char *name;
    const unsigned char *bytes;
    double maxStep; // largest ΔE between neighbouring nodes
};

// Display curves are steep near black; printer models change gently.
const Named kTables[] = {
    {"sRGB", sRGB, 25},
    {"MacDiplay", MacDiplay, 25},
    {"DisplayP3", DisplayP3, 25},
    {"ZTQ_CO", ZTQ_CO, 10},
    {"ZTQ_WC", ZTQ_WC, 10},
    {"ZTQ_CO_HV_Vi", ZTQ_CO_HV_Vi, 10},
    {"ZTQ_WC_HV_Vi", ZTQ_WC_HV_Vi, 10},
    {"ZTQ_CO_HV_Na", ZTQ_CO_HV_Na, 10},
    {"ZTQ_WC_HV_Na", ZTQ_WC_HV_Na, 10},
    {"ZTQ_DTF_R2R_WC", ZTQ_DTF_R2R_WC, 10},
    {"ZTQ_DTF_R2R_HV_WC_Vi", ZTQ_DTF_R2R_HV_WC_Vi, 10},
    {"ZTQ_DTF_R2R_HV_WC_Na", ZTQ_DTF_R2R_HV_WC_Na, 10},
};

// Element 0 of a node is a pad, and elements 1 to 3 are the L, a and b bytes.
const unsigned char *Node(const unsigned char *t, int r, int g, int b)
{
    return t + ((r * 17 + g) * 17 + b) * 4;
}

TEST(TintsheetTables, ReferenceNodes)
{
    // -1 leaves a byte unchecked.
    const struct {
        const unsigned char *table;
        int r, g, b;
        int L, a, bb;
    } cases[] = {
        {sRGB, 0, 0, 0, 0, 154, 134},
        {sRGB, 16, 0, 0, 139, 251, 208},
        {sRGB, 16, 16, 16, 255, 154, 134},
        {ZTQ_CO, 0, 0, 0, 66, 155, 134},
        {ZTQ_CO, 16, 16, 16, 235, 156, 127},
        {ZTQ_DTF_R2R_WC, 0, 0, 0, 37, -1, -1},
        {ZTQ_DTF_R2R_WC, 16, 16, 16, 229, 151, 132},
    };
    for (const auto &c : cases) {
        const unsigned char *n = Node(c.table, c.r, c.g, c.b);
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        // Every node's pad byte must be zero.
        EXPECT_EQ(n[0], 0);
        EXPECT_EQ(n[1], c.L);
        if (c.a >= 0) {
            EXPECT_EQ(n[2], c.a);
        }
        if (c.bb >= 0) {
            EXPECT_EQ(n[3], c.bb);
        }
    }
    // The sRGB grey axis lightness bytes, from black at 0 to white at 255.
    const int grey[17] = {0, 15, 31, 50, 69, 87, 104, 121, 137, 153, 168, 183, 198, 212, 227, 241, 255};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(Node(sRGB, i, i, i)[1], grey[i]) << i;
}

TEST(TintsheetTables, SmoothWithPadsAndRisingGrey)
{
    // Decodes a node: L byte/255·100, a byte/1.2 − 128, b byte/1.05 − 128.
    auto lab = [](const unsigned char *n, double out[3]) {
        out[0] = n[1] / 255.0 * 100, out[1] = n[2] / 1.2 - 128, out[2] = n[3] / 1.05 - 128;
    };
    for (const Named &t : kTables) {
        SCOPED_TRACE(t.name);
        double worst = 0;
        int pads = 0;
        for (int r = 0; r < 17; ++r)
            for (int g = 0; g < 17; ++g)
                for (int b = 0; b < 17; ++b) {
                    double p[3], q[3];
                    pads += Node(t.bytes, r, g, b)[0];
                    lab(Node(t.bytes, r, g, b), p);
                    // Only the +1 neighbour on each axis is tried, so each adjacent pair is
                    // measured once and nodes past 16 are skipped.
                    const int next[3][3] = {{r + 1, g, b}, {r, g + 1, b}, {r, g, b + 1}};
                    for (const auto &nb : next) {
                        if (nb[0] > 16 || nb[1] > 16 || nb[2] > 16)
                            continue;
                        lab(Node(t.bytes, nb[0], nb[1], nb[2]), q);
                        worst = std::fmax(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
                    }
                }
        EXPECT_EQ(pads, 0);
        EXPECT_LE(worst, t.maxStep);
        // Grey lightness must strictly rise from node to node along the diagonal.
        for (int i = 0; i < 16; ++i)
            EXPECT_LT(Node(t.bytes, i, i, i)[1], Node(t.bytes, i + 1, i + 1, i + 1)[1]) << i;
    }
}

} // namespace
