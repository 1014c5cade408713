// Reads a job option text (JSON) from the file named by the first argument,
// from standard input when it is "-", or takes the default options; checks
// and adjusts the record as a print job does and prints it as JSON with its
// check code, whiteness and print time. Then it prints a picture (the PNG
// named by the second argument, or for none or "-" the generated sample)
// with those options through the exported pipeline into a print-stream file
// (the third argument, or page.prn in the demo folder), writes beside it the
// preview the stream carries and a picture of its printed dots, and adds a
// summary of the page. Last it prints the same picture file once more through
// ZTPrintFile, at 600 dpi in the platen's top left corner, into a direct job
// (page.file.prn beside the stream).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CallerFiles.h"
#include "DemoFiles.h"
#include "DemoPrint.h"
#include "ZTImage.h"
#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"
#include "ZtSample.h"

namespace {

/* The picture to print: the PNG given, or for "-" the sample, drawn and
 * saved in `folder`. */
bool LoadPicture(const std::string &path, const std::string &folder, DemoPicture *pic, std::string *error)
{
    if (path != "-") {
        pic->source = path;
        FILE *f = ztfile::OpenRegularStream(path.c_str());
        if (f == nullptr) {
            *error = path + ": " + ztfile::Reason(errno);
            return false;
        }
        const bool ok = ztsample::ReadPng(f, path, &pic->pixels, &pic->width, &pic->height, &pic->channels, error);
        std::fclose(f);
        return ok;
    }
    pic->width = 3600; /* 6 x 7 inches at 600 dpi */
    pic->height = 4200;
    pic->channels = 3;
    pic->pixels = ztsample::Draw(pic->width, pic->height);
    pic->source = folder + "/sample.png";
    return WritePngOutput(pic->source, pic->pixels.data(), pic->width, pic->height, 3, error);
}

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

/* "x.prn" -> "x" + suffix, e.g. "x.preview.png". */
std::string BesideStream(const std::string &stream, const char *suffix)
{
    const size_t slash = stream.rfind('/');
    const size_t dot = stream.rfind('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? stream.substr(0, dot) : stream;
    return stem + suffix;
}

/* The picture file printed again through the exported image road. */
nlohmann::ordered_json PrintThroughFile(_ZTQ510_OPTION opt, const DemoPicture &pic, const std::string &path)
{
    nlohmann::ordered_json r;
    r["path"] = path;
    if (path.size() >= sizeof opt.szFileName) {
        r["error"] = "output path too long";
        return r;
    }
    std::snprintf(opt.szFileName, sizeof opt.szFileName, "%s", path.c_str());
    const int32_t rc = ZTPrintFile("Vantrel ZTQ510", ZT_POINT{0, 0}, ZT_POINT{pic.width, pic.height},
                                   pic.source.c_str(), 0, opt);
    r["result"] = rc;
    struct stat st;
    if (rc == 0 && ::stat(path.c_str(), &st) == 0)
        r["bytes"] = static_cast<long long>(st.st_size);
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 4) {
        std::fprintf(stderr, "usage: %s [option.json | -] [image.png | -] [out.prn]\n", argv[0]);
        return 2;
    }
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    if (argc >= 2) {
        std::string text, error;
        if (!ReadOptionText(argv[1], &text, &error)) {
            std::fprintf(stderr, "ztdemo: cannot read %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        const int unknown = ValidateOptionA(text.c_str());
        if (unknown < 0 || text.find('\0') != std::string::npos) {
            std::fprintf(stderr, "ztdemo: the option text is not JSON\n");
            return 1;
        }
        if (unknown > 0)
            std::fprintf(stderr, "ztdemo: %d unknown member(s) ignored\n", unknown);
        ParseOptionA(&opt, text.c_str());
    }

    const int check = ZTQ510_CheckOption(0, opt);
    if (check == 0)
        ZTQ510_ModifyOption(&opt);

    std::vector<char> json(8192);
    MakeJsonOptionA(json.data(), json.size(), opt);
    nlohmann::ordered_json out;
    out["check"] = check;
    out["option"] = nlohmann::json::parse(json.data(), nullptr, false);
    out["whiteness"] = ZTQ510_GetWhiteness(opt);
    out["printTime"] = ZTQ510_GetPrintTime(opt);
    out["printTimeDisp"] = ZTQ510_GetPrintTimeDisp(opt);
    int printed = 0;
    if (check == 0) {
        DemoPicture pic;
        std::string error;
        nlohmann::ordered_json page;
        if (argc < 4)
            ::mkdir(ZT_DEMO_DIR, 0755);
        const std::string stream = argc >= 4 ? argv[3] : std::string(ZT_DEMO_DIR) + "/page.prn";
        const std::string picture = argc >= 3 ? argv[2] : "-";
        /* Every output is looked at before any work; each is checked again when written. */
        for (const std::string &path : {stream, BesideStream(stream, ".preview.png"), BesideStream(stream, ".dots.png"),
                                        BesideStream(stream, ".file.prn"),
                                        picture == "-" ? FolderOf(stream) + "/sample.png" : std::string()})
            if (error.empty() && !path.empty())
                error = OutputProblem(path);
        if (!error.empty()) {
            page["error"] = error;
            printed = 1;
        } else if (!LoadPicture(picture, FolderOf(stream), &pic, &error)) {
            page["error"] = error;
            printed = 1;
        } else {
            printed = PrintPicture(opt, pic, stream, BesideStream(stream, ".preview.png"),
                                   BesideStream(stream, ".dots.png"), &page);
            if (printed == 0) {
                page["printFile"] = PrintThroughFile(opt, pic, BesideStream(stream, ".file.prn"));
                if (page["printFile"].value("result", -1) != 0) {
                    page["error"] = "ZTPrintFile failed";
                    printed = 1;
                }
            }
        }
        out["page"] = page;
    }
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (check != 0)
        std::fprintf(stderr, "ztdemo: the options are refused with code %d\n", check);
    if (printed != 0)
        std::fprintf(stderr, "ztdemo: the page was not printed: %s\n",
                     out["page"].value("error", std::string("stream not well formed")).c_str());
    return check != 0 ? 3 : printed != 0 ? 4 : 0;
}
