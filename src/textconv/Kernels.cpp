#include "textconv/Kernels.h"

#include "textconv/KernelsScalar.h"
#include "textconv/KernelsX86.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace textconv::detail {
namespace {

struct IsaList {
    std::array<Isa, 3> items{Isa::Scalar};
    std::size_t count = 1;
};

IsaList Detect() {
    IsaList list;
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        list.items[list.count++] = Isa::Avx2;
    }
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")) {
        list.items[list.count++] = Isa::Avx512;
    }
#endif
    return list;
}

const IsaList& Available() {
    static const IsaList list = Detect();
    return list;
}

} // namespace

const char* IsaName(Isa isa) {
    switch (isa) {
    case Isa::Avx2:
        return "avx2";
    case Isa::Avx512:
        return "avx512";
    case Isa::Scalar:
        break;
    }
    return "scalar";
}

std::span<const Isa> AvailableIsas() {
    const IsaList& list = Available();
    return {list.items.data(), list.count};
}

Isa BestIsa() {
    return AvailableIsas().back();
}

Isa ChooseIsa(const char* pinned, std::span<const Isa> available, std::string& warning) {
    warning.clear();
    const Isa best = available.back();
    if (!pinned || !*pinned) {
        return best;
    }
    for (const Isa isa : {Isa::Scalar, Isa::Avx2, Isa::Avx512}) {
        if (std::string_view(pinned) != IsaName(isa)) {
            continue;
        }
        for (const Isa a : available) {
            if (a == isa) {
                return isa;
            }
        }
        warning = std::string("VADODUVO_ISA=") + pinned + ": this processor has no " + pinned +
                  " kernel; using " + IsaName(best);
        return best;
    }
    warning = std::string("VADODUVO_ISA=") + pinned + ": not one of scalar, avx2, avx512; using " +
              IsaName(best);
    return best;
}

Isa ChosenIsa() {
    static const Isa chosen = [] {
        std::string warning;
        const Isa isa = ChooseIsa(std::getenv("VADODUVO_ISA"), AvailableIsas(), warning);
        if (!warning.empty()) {
            std::fprintf(stderr, "%s\n", warning.c_str());
        }
        return isa;
    }();
    return chosen;
}

std::uint64_t HackBytes(Isa isa, const SubstitutionTable& table, const unsigned char* in,
                        std::size_t n, unsigned char* out) {
    switch (isa) {
#if defined(__x86_64__)
    case Isa::Avx2:
        return HackBytesAvx2(table, in, n, out);
    case Isa::Avx512:
        return HackBytesAvx512(table, in, n, out);
#endif
    default:
        return HackBytesScalar(table, in, n, out);
    }
}

Utf8Progress HackUtf8(Isa isa, const SubstitutionTable& table, const unsigned char* in,
                      std::size_t n, bool final, unsigned char* out) {
    switch (isa) {
#if defined(__x86_64__)
    case Isa::Avx2:
        return HackUtf8Avx2(table, in, n, final, out);
    case Isa::Avx512:
        return HackUtf8Avx512(table, in, n, final, out);
#endif
    default:
        break;
    }
    Utf8Cursor cur{in, out};
    HackUtf8Scalar(table, cur, in + n, in + n, final);
    return Progress(cur, in, out);
}

} // namespace textconv::detail
