#pragma once

// Hot loops are built twice on x86-64, for the baseline and for AVX2 with FMA, and the CPU picks one
// when they run: one build runs on any x86-64 and takes the wide registers where they exist.
//
//   EKYC_INLINE void fooBody(int a, float *b) { ... }
//   EKYC_DISPATCH(foo, (int a, float *b), (a, b))
//
// defines foo(int, float *). The body must be inlined (EKYC_INLINE), and so must every helper it
// calls, so that each build of it is compiled for its own CPU.
#define EKYC_INLINE inline __attribute__((always_inline))

#if defined(__x86_64__) && defined(__GNUC__)
#define EKYC_WIDE __attribute__((target("avx2,fma")))

namespace ekyc {
inline bool cpuHasWideVectors()
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}
} // namespace ekyc

#define EKYC_DISPATCH(name, parameters, arguments)                                                     \
    EKYC_WIDE void name##Wide parameters { name##Body arguments; }                                     \
    void name##Baseline parameters { name##Body arguments; }                                           \
    void name parameters                                                                               \
    {                                                                                                  \
        if (::ekyc::cpuHasWideVectors())                                                               \
            name##Wide arguments;                                                                      \
        else                                                                                           \
            name##Baseline arguments;                                                                  \
    }
#else
#define EKYC_DISPATCH(name, parameters, arguments)                                                     \
    void name parameters { name##Body arguments; }
#endif
