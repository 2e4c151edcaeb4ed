/*
 * Decides which set of conversion loops runs on this processor. The processor is probed once into
 * a list that goes from scalar to strongest, and the choice takes the last entry unless the
 * environment names another. List and choice live in function statics, so later calls return what
 * the first one found, and the references handed out stay valid.
 */
#include "textconv/Kernels.h"

#include "textconv/KernelsScalar.h"
#include "textconv/KernelsX86.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace textconv::detail {
namespace {

Utf8Progress HackUtf8Whole(const SubstitutionTable& table, const unsigned char* in, std::size_t n,
                           bool final, unsigned char* out) {
    Utf8Cursor cur{in, out};
    HackUtf8Scalar(table, cur, in + n, in + n, final);
    return Progress(cur, in, out);
}

// A result of 0 tells the caller that no line was done; the output is left untouched.
std::size_t ReverseNoLines(const unsigned char*, std::size_t, unsigned char*) {
    return 0;
}

constexpr Kernel kScalar{"scalar",         HackBytesScalar, HackUtf8Whole,
                         StyleAsciiScalar, ReverseNoLines,  FindMarkedScalar};
#if defined(__x86_64__)
constexpr Kernel kAvx2{"avx2",           HackBytesAvx2,  HackUtf8Avx2,
                       StyleAsciiScalar, ReverseNoLines, FindMarkedAvx2};
constexpr Kernel kAvx512{"avx512",         HackBytesAvx512,         HackUtf8Avx512,
                         StyleAsciiAvx512, ReverseAsciiLinesAvx512, FindMarkedAvx512};
#endif

// Every name that VADODUVO_ISA may give on some processor.
constexpr std::array<std::string_view, 3> kNames{"scalar", "avx2", "avx512"};

// Starting with the scalar kernel keeps the list from being empty. Entries from `count` on hold
// null pointers.
struct KernelList {
    std::array<Kernel, 3> items{kScalar};
    std::size_t count = 1;
};

KernelList Detect() {
    KernelList list;
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        list.items[list.count++] = kAvx2;
    }
    // The kernel is listed only when all four features are present, and last, because the choice
    // takes the back of the list.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")) {
        list.items[list.count++] = kAvx512;
    }
#endif
    return list;
}

} // namespace

std::span<const Kernel> AvailableKernels() {
    static const KernelList list = Detect();
    return {list.items.data(), list.count};
}

// `available` must not be empty, and the result refers into its storage. Names must match exactly:
// "AVX2" gets the warning for unknown names.
const Kernel& ChooseKernel(const char* pinned, std::span<const Kernel> available,
                           std::string& warning) {
    warning.clear();
    const Kernel& best = available.back();
    if (!pinned || !*pinned) {
        return best;
    }
    for (const Kernel& kernel : available) {
        if (std::string_view(pinned) == kernel.name) {
            return kernel;
        }
    }
    const std::string prefix = std::string("VADODUVO_ISA=") + pinned + ": ";
    // A known name that was not found above, such as "avx512" where avx2 is the best, gets its own
    // message.
    if (std::find(kNames.begin(), kNames.end(), pinned) != kNames.end()) {
        warning = prefix + "this processor has no " + pinned + " kernel; using " + best.name;
    } else {
        warning = prefix + "not one of scalar, avx2, avx512; using " + best.name;
    }
    return best;
}

const Kernel& ChosenKernel() {
    // The lambda runs in the first call only, so a later change to the variable has no effect.
    static const Kernel& chosen = []() -> const Kernel& {
        std::string warning;
        const Kernel& kernel =
            ChooseKernel(std::getenv("VADODUVO_ISA"), AvailableKernels(), warning);
        if (!warning.empty()) {
            std::fprintf(stderr, "%s\n", warning.c_str());
        }
        return kernel;
    }();
    return chosen;
}

} // namespace textconv::detail
