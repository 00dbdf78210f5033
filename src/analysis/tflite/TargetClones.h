#pragma once

// Hot loops built twice on x86-64: for AVX2 (with FMA) and for the baseline; the CPU picks one at load.
// One build runs on any x86-64, and takes the wide registers where they exist.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define EKYC_TARGET_CLONES __attribute__((target_clones("arch=haswell", "default")))
#else
#define EKYC_TARGET_CLONES
#endif
