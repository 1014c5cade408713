// Synthetic driver data: the files of the driver folder, made from their
// formats so that tests and the demo have plausible colour behaviour.
//
// Each kind of file lives in its own source file and registers itself with
// ZTDATA_KIND; the program writes every registered kind. To add a kind, add
// a KindXxx.cpp beside the others (the build picks up every .cpp here).
#ifndef ZTDATA_H
#define ZTDATA_H

#include <cstdint>
#include <string>
#include <vector>

namespace ztdata {

using Bytes = std::vector<uint8_t>;

// Where the files go; every writer reports failure through Write's result.
struct Output {
    std::string folder;  // ends with '/'
    bool Write(const std::string &name, const Bytes &bytes) const;
    bool WriteText(const std::string &name, const std::string &text) const;
};

using KindWriter = bool (*)(const Output &out);

struct Kind {
    const char *name;  // what it makes, for messages and --list
    KindWriter write;
};

// All registered kinds, in name order.
std::vector<Kind> &Kinds();

struct KindRegistrar {
    KindRegistrar(const char *name, KindWriter write) { Kinds().push_back({name, write}); }
};

#define ZTDATA_KIND(name, fn) static const ::ztdata::KindRegistrar ztdata_kind_##fn(name, fn)

// Little-endian building blocks of the binary formats.
void PutU16(Bytes &b, uint16_t v);
void PutI32(Bytes &b, int32_t v);
void PutF32(Bytes &b, float v);
void PutI32At(Bytes &b, size_t offset, int32_t v);
void PutF32At(Bytes &b, size_t offset, float v);

// The 116-byte header shared by the lookup-table, calibration, improvement
// and chroma files: magic text with its NUL at 0, kind at 32, bits at 36.
Bytes CommonHeader(const char *magic, int32_t kind, int32_t bits);

// 256-entry curve from a function on 0..1, scaled to full and rounded.
std::vector<uint16_t> Curve256(double (*f)(double x, double param), double param, double full);
void PutCurve(Bytes &b, const std::vector<uint16_t> &curve);

}  // namespace ztdata

#endif
