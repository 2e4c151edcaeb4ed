#include "textconv/Kernels.h"

#include "textconv/KernelsScalar.h"
#include "textconv/KernelsX86.h"

#include <array>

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
    return {static_cast<std::size_t>(cur.in - in), static_cast<std::size_t>(cur.out - out),
            cur.characters, cur.replaced};
}

} // namespace textconv::detail
