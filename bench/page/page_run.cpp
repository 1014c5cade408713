// Helper of compare_gs.sh: writes the sample picture as a PostScript image
// for Ghostscript, or prints it through the pipeline (colour only at 600
// dpi, or as the garment page, white and colour) and reports seconds,
// megapixels per second and cores.
//   page_run ps OUT.ps WIDTH HEIGHT
//   page_run run WIDTH HEIGHT [one-core] [garment]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PageRun.h"
#include "ZtSample.h"

namespace {

/* A page of exactly the picture at 600 dpi, rows top to bottom. */
bool WritePostScript(const char *path, int w, int h, const std::vector<uint8_t> &px)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    const double pw = w * 72.0 / 600.0, ph = h * 72.0 / 600.0;
    std::fprintf(f,
                 "%%!PS-Adobe-3.0\n<< /PageSize [%.4f %.4f] >> setpagedevice\n%.4f %.4f scale\n"
                 "/DeviceRGB setcolorspace\n"
                 "<< /ImageType 1 /Width %d /Height %d /BitsPerComponent 8 /Decode [0 1 0 1 0 1]\n"
                 "   /ImageMatrix [%d 0 0 -%d 0 %d] /DataSource currentfile >> image\n",
                 pw, ph, pw, ph, w, h, w, h, h);
    bool ok = std::fwrite(px.data(), 1, px.size(), f) == px.size();
    std::fprintf(f, "\nshowpage\n");
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const bool ps = argc == 5 && std::strcmp(argv[1], "ps") == 0;
    bool run = argc >= 4 && argc <= 6 && std::strcmp(argv[1], "run") == 0;
    bool oneCore = false, garment = false;
    for (int i = 4; run && i < argc; ++i) {
        if (std::strcmp(argv[i], "one-core") == 0)
            oneCore = true;
        else if (std::strcmp(argv[i], "garment") == 0)
            garment = true;
        else
            run = false;
    }
    if (!ps && !run) {
        std::fprintf(stderr, "usage: %s ps OUT.ps WIDTH HEIGHT | run WIDTH HEIGHT [one-core] [garment]\n", argv[0]);
        return 2;
    }
    const int w = std::atoi(argv[ps ? 3 : 2]), h = std::atoi(argv[ps ? 4 : 3]);
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000) {
        std::fprintf(stderr, "page_run: size out of range\n");
        return 2;
    }
    const auto px = ztsample::Draw(w, h);
    if (ps)
        return WritePostScript(argv[2], w, h, px) ? 0 : 1;
    if (oneCore && !PinToOneCore()) {
        std::fprintf(stderr, "page_run: cannot keep the process on one core\n");
        return 1;
    }
    const PageResult r = RunPage(PageRecords(garment ? PageKind::Garment : PageKind::Colour600), w, h, px, 600);
    if (r.rc != 0) {
        std::fprintf(stderr, "page_run: pipeline failed with code %d\n", r.rc);
        return 1;
    }
    std::printf("%.3f %.2f %d\n", r.seconds, double(w) * h / 1e6 / r.seconds, oneCore ? 1 : AllowedCores());
    return 0;
}
