// Reads a job option text (JSON) from the file named by the first argument,
// from standard input when it is "-", or takes the default options; checks
// and adjusts the record as a print job does and prints it as JSON with its
// check code, whiteness and print time.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"

namespace {

bool ReadAll(std::istream &in, std::string *out)
{
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReadText(const char *arg, std::string *text)
{
    if (std::strcmp(arg, "-") == 0)
        return ReadAll(std::cin, text);
    FILE *f = std::fopen(arg, "rb");
    if (!f)
        return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text->append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [option.json | -]\n", argv[0]);
        return 2;
    }
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    if (argc == 2) {
        std::string text;
        if (!ReadText(argv[1], &text)) {
            std::fprintf(stderr, "ztdemo: cannot read %s\n", argv[1]);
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
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (check != 0)
        std::fprintf(stderr, "ztdemo: the options are refused with code %d\n", check);
    return check == 0 ? 0 : 3;
}
