// zthalftone-tables FOLDER: writes the halftoning's built-in tables as C++
// source into FOLDER (XVHalftoneTables.cpp and XVDitherTables.cpp). The
// output is committed under lib/ztprint/ImgLib/Bin; run this again only to
// change the tables. Everything here is deterministic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Fixed-seed generator so that the committed output can be reproduced.
struct Lcg {
    uint64_t s;
    uint32_t Next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 33);
    }
    uint32_t Below(uint32_t n) { return uint32_t((uint64_t(Next()) * n) >> 31); }
};

template <class T> void Shuffle(std::vector<T> &v, Lcg &rng)
{
    for (size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[rng.Below(uint32_t(i))]);
}

// ---- blue noise by void and cluster on a 256 x 256 torus -------------------

constexpr int kN = 256;
constexpr int kR = 6;  // kernel radius
constexpr int kBlock = 16;
constexpr int kBlocks = kN / kBlock;

struct VoidCluster {
    std::vector<float> energy = std::vector<float>(kN * kN, 0.f);
    std::vector<uint8_t> on = std::vector<uint8_t>(kN * kN, 0);
    float kernel[2 * kR + 1][2 * kR + 1];
    // Per block: the best candidate for "tightest cluster" (max energy among
    // set pixels) and "largest void" (min energy among clear pixels).
    std::vector<int> bestOn = std::vector<int>(kBlocks * kBlocks, -1);
    std::vector<int> bestOff = std::vector<int>(kBlocks * kBlocks, -1);

    VoidCluster()
    {
        for (int dy = -kR; dy <= kR; ++dy)
            for (int dx = -kR; dx <= kR; ++dx)
                kernel[dy + kR][dx + kR] = float(std::exp(-(dx * dx + dy * dy) / (2.0 * 1.5 * 1.5)));
    }

    void Splat(int p, float sign)
    {
        int px = p % kN, py = p / kN;
        for (int dy = -kR; dy <= kR; ++dy) {
            int y = (py + dy) & (kN - 1);
            for (int dx = -kR; dx <= kR; ++dx)
                energy[y * kN + ((px + dx) & (kN - 1))] += sign * kernel[dy + kR][dx + kR];
        }
    }

    void ScanBlock(int b)
    {
        int bx = b % kBlocks, by = b / kBlocks;
        int hi = -1, lo = -1;
        for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
            for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                int p = y * kN + x;
                if (on[p]) {
                    if (hi < 0 || energy[p] > energy[hi])
                        hi = p;
                } else if (lo < 0 || energy[p] < energy[lo]) {
                    lo = p;
                }
            }
        bestOn[b] = hi;
        bestOff[b] = lo;
    }

    void Set(int p, bool value)
    {
        on[p] = value;
        Splat(p, value ? 1.f : -1.f);
        int px = p % kN, py = p / kN;
        for (int dy = -kR; dy <= kR; dy += kR)
            for (int dx = -kR; dx <= kR; dx += kR) {
                int bx = ((px + dx) & (kN - 1)) / kBlock, by = ((py + dy) & (kN - 1)) / kBlock;
                ScanBlock(by * kBlocks + bx);
            }
    }

    void ScanAll()
    {
        for (int b = 0; b < kBlocks * kBlocks; ++b)
            ScanBlock(b);
    }

    int TightestCluster() const
    {
        int best = -1;
        for (int p : bestOn)
            if (p >= 0 && (best < 0 || energy[p] > energy[best]))
                best = p;
        return best;
    }

    int LargestVoid() const
    {
        int best = -1;
        for (int p : bestOff)
            if (p >= 0 && (best < 0 || energy[p] < energy[best]))
                best = p;
        return best;
    }
};

// Rank 0..65535 per position; low ranks are spread evenly (blue noise).
std::vector<int> BlueNoiseRanks(uint64_t seed)
{
    Lcg rng{seed};
    VoidCluster vc;
    const int initial = kN * kN / 10;
    for (int placed = 0; placed < initial;) {
        int p = int(rng.Below(kN * kN));
        if (!vc.on[p]) {
            vc.on[p] = 1;
            vc.Splat(p, 1.f);
            ++placed;
        }
    }
    vc.ScanAll();
    // Spread the initial pattern: move the tightest cluster into the largest void.
    for (int guard = 0; guard < kN * kN; ++guard) {
        int c = vc.TightestCluster();
        vc.Set(c, false);
        int v = vc.LargestVoid();
        vc.Set(v, true);
        if (v == c)
            break;
    }
    std::vector<uint8_t> start = vc.on;
    std::vector<float> startEnergy = vc.energy;
    std::vector<int> rank(kN * kN, -1);
    for (int r = initial - 1; r >= 0; --r) {
        int c = vc.TightestCluster();
        rank[c] = r;
        vc.Set(c, false);
    }
    vc.on = start;
    vc.energy = startEnergy;
    vc.ScanAll();
    for (int r = initial; r < kN * kN; ++r) {
        int v = vc.LargestVoid();
        rank[v] = r;
        vc.Set(v, true);
    }
    return rank;
}

// ---- clustered-dot screens ---------------------------------------------------

struct Screen {
    const char *name;
    int w, h, interval;
    double ox, oy;          // a cluster centre
    double e1x, e1y, e2x, e2y;  // cluster lattice (square), holding the tile's periods
    std::vector<int> prefix;    // values of row 0 fixed from the first column on
};

// Thresholds 0..254 in a clustered-dot order: by distance from the cluster
// centre, clusters interleaved so that they grow together.
std::vector<int> ScreenMatrix(const Screen &s)
{
    const int n = s.w * s.h;
    const double det = s.e1x * s.e2y - s.e1y * s.e2x;
    struct Cell {
        double dist;
        int cluster;
        int index;
    };
    std::vector<Cell> cells;
    std::vector<std::pair<int, int>> centres;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            double dx = x - s.ox, dy = y - s.oy;
            double u = (dx * s.e2y - dy * s.e2x) / det, v = (s.e1x * dy - s.e1y * dx) / det;
            double ru = std::floor(u + 0.5), rv = std::floor(v + 0.5);
            double fu = u - ru, fv = v - rv;
            // Centre of this cluster, brought into the tile through its periods.
            long cx = std::lround(s.ox + ru * s.e1x + rv * s.e2x), cy = std::lround(s.oy + ru * s.e1y + rv * s.e2y);
            long k = (cy >= 0 ? cy : cy - s.h + 1) / s.h;
            cy -= k * s.h;
            cx = ((cx + k * (s.w - s.interval)) % s.w + s.w) % s.w;
            std::pair<int, int> centre{int(cy), int(cx)};
            auto it = std::find(centres.begin(), centres.end(), centre);
            int id = int(it - centres.begin());
            if (it == centres.end())
                centres.push_back(centre);
            // A slight angle term breaks ties around the ring the same way in every cluster.
            double dist = fu * fu + fv * fv + 1e-6 * std::atan2(fv, fu);
            cells.push_back({dist, id, y * s.w + x});
        }
    // Interleave clusters in a dispersed order.
    std::vector<int> order(centres.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return centres[a] < centres[b]; });
    std::vector<int> clusterRank(centres.size());
    for (size_t i = 0; i < order.size(); ++i) {
        size_t r = 0, bits = 0;
        while ((size_t(1) << bits) < order.size())
            ++bits;
        for (size_t b = 0; b < bits; ++b)
            if (i & (size_t(1) << b))
                r |= size_t(1) << (bits - 1 - b);
        clusterRank[order[i]] = int(r);
    }
    std::stable_sort(cells.begin(), cells.end(), [&](const Cell &a, const Cell &b) {
        if (std::fabs(a.dist - b.dist) > 1e-9)
            return a.dist < b.dist;
        return clusterRank[a.cluster] < clusterRank[b.cluster];
    });
    std::vector<int> m(n);
    for (int r = 0; r < n; ++r)
        m[cells[r].index] = int((long(r) * 255) / n);
    // The values that the screen is known by: swap them into place.
    for (size_t c = 0; c < s.prefix.size(); ++c) {
        int want = s.prefix[c];
        if (m[c] == want)
            continue;
        int best = -1;
        for (int q = int(s.prefix.size()); q < n; ++q)
            if (m[q] == want && (best < 0 || std::abs(q / s.w) + std::abs(q % s.w - int(c)) <
                                                  std::abs(best / s.w) + std::abs(best % s.w - int(c))))
                best = q;
        if (best < 0)
            for (size_t q = 0; q < c; ++q)
                if (m[q] == want)
                    best = int(q);
        std::swap(m[c], m[best]);
    }
    return m;
}

// ---- output -------------------------------------------------------------------

void PutValues(FILE *f, const std::vector<int> &v, int perLine)
{
    for (size_t i = 0; i < v.size(); ++i) {
        std::fprintf(f, "%s%d,", i % perLine == 0 ? "    " : " ", v[i]);
        if (i % perLine == size_t(perLine) - 1 || i + 1 == v.size())
            std::fputc('\n', f);
    }
}

const char kBanner[] = "// Generated by tools/zthalftone-tables; do not edit.\n";

bool WriteHalftoneTables(const std::string &folder)
{
    std::vector<int> p256 = BlueNoiseRanks(0x5eed0001);
    for (int &r : p256)
        r = r < 128 ? 0 : r < 256 ? 1 : r < 768 ? 2 : 3 + (r - 768) / 256;
    std::vector<int> pm256 = BlueNoiseRanks(0x5eed0002);
    for (int &r : pm256)
        r = r / 128 - 256;

    Lcg rng{0x1417e88};
    std::vector<int> initerr(4 * 256, 0);
    for (int i = 0; i < 256; ++i)
        initerr[i] = -45 + int(rng.Below(52));
    initerr[17] = -45;
    initerr[200] = 6;

    std::vector<int> threok;
    for (int i = 0; i < 2869; ++i)
        threok.push_back(2);
    for (int i = 0; i < 4096 - 2869; ++i)
        threok.push_back(3 + i * 220 / (4096 - 2869));
    Shuffle(threok, rng);
    std::vector<int> bands[4];
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < 4096; ++i)
            bands[b].push_back(64 * b + i % 64);
        Shuffle(bands[b], rng);
    }

    std::string path = folder + "/XVHalftoneTables.cpp";
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "%s", kBanner);
    std::fprintf(f, "#include \"XVHalftoneTables.h\"\n\n");
    std::vector<int> in1023(65288, 0);
    for (int v = 0; v <= 65280; ++v)
        in1023[v] = (2 * v * 1023 + 65280) / (2 * 65280);  // round(v * 1023 / 65280)
    std::fprintf(f, "// Input scale: 16-bit ink 0..65280 to 0..1023, rounded; 0 beyond.\n");
    std::fprintf(f, "const uint16_t BN_in1023[65288] = {\n");
    PutValues(f, in1023, 16);
    std::fprintf(f, "};\n\n");
    std::fprintf(f, "// Blue-noise threshold matrix: 0 and 1 128 times each, 2 512 times, 3..255 256 times.\n");
    std::fprintf(f, "const int16_t BN_p256[256 * 256] = {\n");
    PutValues(f, p256, 16);
    std::fprintf(f, "};\n\n// Blue-noise modulation matrix: -256..255, 128 times each.\n");
    std::fprintf(f, "const int16_t BN_pm256[256 * 256] = {\n");
    PutValues(f, pm256, 16);
    std::fprintf(f, "};\n\n// Initial errors: row 0 small signed values, rows 1 to 3 zero.\n");
    std::fprintf(f, "const int16_t INITERR[4 * 256] = {\n");
    PutValues(f, initerr, 16);
    std::fprintf(f, "};\n\nnamespace xvht {\n\n");
    std::fprintf(f, "// Threshold sequence: 2..222, mostly 2.\nconst uint8_t THREOK[4096] = {\n");
    PutValues(f, threok, 24);
    for (int b = 0; b < 4; ++b) {
        std::fprintf(f, "};\n\n// Threshold sequence of white dot %d: %d..%d.\nconst uint8_t THREOK%d[4096] = {\n", b + 1,
                     64 * b, 64 * b + 63, b + 1);
        PutValues(f, bands[b], 24);
    }
    std::fprintf(f, "};\n\n}  // namespace xvht\n");
    return std::fclose(f) == 0;
}

bool WriteDitherTables(const std::string &folder)
{
    const Screen screens[] = {
        {"K600Dither", 24, 12, 12, 6, 0, 6, 6, 6, -6, {248, 247, 211, 151, 51, 9, 5, 12, 55, 154, 204, 240}},
        {"Y600Dither", 16, 16, 0, 3.5, 3.5, 8, 0, 0, 8, {}},
        {"C600Dither", 68, 4, 16, 2, 1, 8, 2, -2, 8, {}},
        {"M600Dither", 68, 4, 52, 2, 1, 8, -2, 2, 8, {}},
        {"W600Dither", 24, 12, 12, 0, 0, 6, 6, 6, -6, {3, 10, 52, 152, 202, 237, 250, 245}},
    };
    std::string path = folder + "/XVDitherTables.cpp";
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "%s", kBanner);
    std::fprintf(f, "#include \"XVDitherTables.h\"\n\n");
    std::fprintf(f, "// Clustered-dot threshold matrices, 0..254, row after row.\n");
    for (const Screen &s : screens) {
        std::fprintf(f, "const uint8_t %s[%d * %d] = {\n", s.name, s.h, s.w);
        PutValues(f, ScreenMatrix(s), s.w <= 24 ? s.w : 17);
        std::fprintf(f, "};\n\n");
    }
    std::fprintf(f, "const uint8_t *const pDitherPointer600[5] = {K600Dither, Y600Dither, C600Dither, M600Dither, "
                    "W600Dither};\n");
    std::fprintf(f, "const int32_t iDitherSizeX600[5] = {24, 16, 68, 68, 24};\n");
    std::fprintf(f, "const int32_t iDitherSizeY600[5] = {12, 16, 4, 4, 12};\n");
    std::fprintf(f, "const int32_t iDitherInterval600[5] = {12, 0, 16, 52, 12};\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zthalftone-tables FOLDER\n");
        return 2;
    }
    if (!WriteDitherTables(argv[1]) || !WriteHalftoneTables(argv[1])) {
        std::fprintf(stderr, "zthalftone-tables: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
