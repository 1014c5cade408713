/*
 * Turns the filter's failure codes into the lines CUPS reads on standard error. Codes from the
 * option check are looked up in a fixed table of rule texts. An open failure first inspects the
 * driver folder for missing or unreadable files and falls back to the bare code. A spool file that
 * cannot be used is examined with lstat, and the first reason that applies is given. The remaining
 * reports format their arguments into one fixed line, and no call keeps state for another.
 */
#include "FilterMessages.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ZTPrint.h"
#include "ZTQ510Option.h"
#include "zt_config.h"

namespace ztfilter {
namespace {

// Pairs one option-check code with the words shown for it.
struct Rule {
    int code;
    const char *text;
};

// The table is searched in order and the first match wins, so a duplicated code would only ever
// show its first text.
const Rule kRules[] = {
    {ZTQ510_ERR_FILENAME, "the output file name is a folder"},
    {ZTQ510_ERR_COPIES, "the number of copies must be 1 to 999"},
    {ZTQ510_ERR_PLATEN,
     "this platen cannot be printed with this print method (garments: 16x21, 16x18, 14x16, 10x12, 7x8, 14x16.5; "
     "cut sheets: 16x21, 14x16.5)"},
    {ZTQ510_ERR_INK, "this ink set cannot be printed with this print method"},
    {ZTQ510_ERR_RESOLUTION, "this print resolution cannot be printed with this print method"},
    {ZTQ510_ERR_HIGHLIGHT, "the highlight must be 1 to 9 (1 to 13 with Divide or film)"},
    {ZTQ510_ERR_MASK, "the mask must be 1 to 5"},
    {ZTQ510_ERR_INKVOLUME, "the ink volume must be 1 to 10"},
    {ZTQ510_ERR_DOUBLEPRINT, "the double print setting must be 0 to 3"},
    {ZTQ510_ERR_TOLERANCE, "the transparent colour's tolerance must be 0 to 50"},
    {ZTQ510_ERR_MINWHITE, "the minimum white must be 1 to 6"},
    {ZTQ510_ERR_CHOKE, "the choke is outside its range"},
    {ZTQ510_ERR_SATURATION, "the saturation must be 0 to 40"},
    {ZTQ510_ERR_BRIGHTNESS, "the brightness must be 0 to 40"},
    {ZTQ510_ERR_CONTRAST, "the contrast must be 0 to 40"},
    {ZTQ510_ERR_CYAN, "the cyan balance must be -5 to 5"},
    {ZTQ510_ERR_MAGENTA, "the magenta balance must be -5 to 5"},
    {ZTQ510_ERR_YELLOW, "the yellow balance must be -5 to 5"},
    {ZTQ510_ERR_TRANSLAYER, "the trans layer setting must be 0 to 2"},
    {ZTQ510_ERR_TRANSFILE_OPEN, "the trans file cannot be opened"},
    {ZTQ510_ERR_TRANSFILE_SHORT, "the trans file is too short"},
    {ZTQ510_ERR_TRANSFILE_HEADER, "the trans file is not a trans file"},
    {ZTQ510_ERR_TRANSFILE_PLATEN, "the trans file was made for another platen"},
    {ZTQ510_ERR_BLACK, "the black balance must be -5 to 5"},
    {ZTQ510_ERR_PAUSESPAN, "the pause span must be at most 60"},
    {ZTQ510_ERR_DIVIDESPAN, "the divide span must be at most 60"},
    {ZTQ510_ERR_WHITEENHANCE, "the white enhance is too high for this highlight and print resolution"},
    {ZTQ510_ERR_METHOD, "the print method must be DTG or cut sheet"},
    {ZTQ510_ERR_NONBLEED, "the non-bleed white enhance must be at most the white enhance and at most 1.5"},
};

// Files of the driver folder this process cannot read, or why the folder
// itself cannot be read; empty when everything there is readable.
std::string DriverDataProblem()
{
    // Each entry's name is appended to this text with no separator, so the folder text is taken to
    // end in one.
    const char *folder = ZT_DRIVER_FOLDER;
    DIR *d = opendir(folder);
    if (!d)
        return std::string(folder) + ": " + std::strerror(errno);
    std::string unreadable;
    int files = 0;
    while (const dirent *e = readdir(d)) {
        const std::string path = std::string(folder) + e->d_name;
        struct stat st;
        // Entries whose names start with a dot, which include "." and "..", are skipped. So is
        // anything that stat, following links, does not find to be a regular file. Skipped entries
        // are neither counted nor checked.
        if (e->d_name[0] == '.' || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        ++files;
        // Readability is tested with access, and the unreadable paths are joined with ", ".
        if (access(path.c_str(), R_OK) != 0)
            unreadable += (unreadable.empty() ? "" : ", ") + path;
    }
    closedir(d);
    // A folder with no regular files is a problem of its own, even when nothing in it is
    // unreadable.
    if (files == 0)
        return std::string(folder) + " holds no data files";
    return unreadable.empty() ? std::string() : "unreadable: " + unreadable;
}

} // namespace

const char *CheckRuleText(int code)
{
    // A linear scan of the table; it returns null when no rule has that code.
    for (const Rule &r : kRules)
        if (r.code == code)
            return r.text;
    return nullptr;
}

void ReportCheck(int code)
{
    const char *text = CheckRuleText(code);
    // A code without a rule still gets its line, with generic words.
    std::fprintf(stderr, "ERROR: The job's settings cannot be printed: %s (%d)\n", text ? text : "option check", code);
}

void ReportOpen(int code)
{
    // The folder's problem is reported when there is one. Only when every data file is readable
    // does the line give just the folder and the code.
    const std::string problem = DriverDataProblem();
    if (!problem.empty())
        std::fprintf(stderr, "ERROR: The driver data is missing or unreadable: %s (%d)\n", problem.c_str(), code);
    else
        std::fprintf(stderr, "ERROR: The print job could not be started with the driver data in %s (%d)\n",
                     ZT_DRIVER_FOLDER, code);
}

void ReportSpoolOpen(const char *path, uid_t owner)
{
    struct stat st;
    const char *why;
    // lstat reports a link as a link instead of following it. The checks run in order and the
    // first that holds is the reason. For example, a regular file of the right owner without the
    // others-read bit is reported as never having finished a band.
    if (lstat(path, &st) != 0)
        why = std::strerror(errno);
    else if (S_ISLNK(st.st_mode))
        why = "it is a link";
    else if (!S_ISREG(st.st_mode))
        why = "it is not a regular file";
    else if (owner != uid_t(-1) && st.st_uid != owner)
        why = "it belongs to another user than the job's";
    else if ((st.st_mode & S_IROTH) == 0)
        why = "its writer never finished a band";
    else
        why = "it cannot be read";
    // The code printed is always the fixed -998 of an unusable spool file.
    std::fprintf(stderr, "ERROR: The spool file %s cannot be used: %s (%d)\n", path, why, -998);
}

void ReportBand(int code, bool spooled)
{
    // Only a band-size failure names where the band came from, the spool file or the raster page.
    if (code == ZT_ERR_BAND_SIZE)
        std::fprintf(stderr, "ERROR: The %s holds a band the platen's page cannot take (%d)\n",
                     spooled ? "spool file" : "raster page", code);
    else
        std::fprintf(stderr, "ERROR: The page could not be printed (%d)\n", code);
}

void ReportRasterPage(const char *why, int code)
{
    std::fprintf(stderr, "ERROR: The raster page cannot be printed: %s (%d)\n", why, code);
}

void ReportPrintFile(const char *path)
{
    std::fprintf(stderr, "ERROR: The print file %s cannot be written (%d)\n", path, -999);
}

void ReportPage(uint32_t copies)
{
    // Tells CUPS that one page was printed `copies` times.
    std::fprintf(stderr, "PAGE: 1 %u\n", copies);
}

void ReportMorePages()
{
    std::fprintf(stderr, "WARNING: Only the first page of the document is printed\n");
}

} // namespace ztfilter
