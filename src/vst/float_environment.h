// Every entry from the host runs with floating-point exceptions masked and with denormals
// flushed to zero. Hosts may unmask exceptions for their own code, and an invalid operation
// (0 / 0 of a read-back, a NaN sample) must yield a value and go on; a decaying envelope would
// otherwise spend its tail in slow denormal arithmetic. The host's settings come back on return.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

class FloatEnvironmentGuard {
public:
#if defined(__i386__) || defined(__x86_64__)
    FloatEnvironmentGuard() noexcept : savedSse_(_mm_getcsr()) {
        // All six exception masks, flush-to-zero and denormals-are-zero.
        _mm_setcsr(savedSse_ | 0x1F80u | 0x8000u | 0x0040u);
#if defined(__i386__)
        // The 32-bit build still does its extended-precision steps on the x87 unit.
        __asm__ volatile("fnstcw %0" : "=m"(savedX87_));
        const unsigned short masked = savedX87_ | 0x3Fu;
        __asm__ volatile("fldcw %0" : : "m"(masked));
#endif
    }
    ~FloatEnvironmentGuard() {
#if defined(__i386__)
        __asm__ volatile("fclex");
        __asm__ volatile("fldcw %0" : : "m"(savedX87_));
#endif
        // Flags raised while we ran are ours, not the host's.
        _mm_setcsr(savedSse_);
    }

private:
    unsigned int savedSse_;
#if defined(__i386__)
    unsigned short savedX87_;
#endif
#else
    FloatEnvironmentGuard() noexcept {}
#endif
    FloatEnvironmentGuard(const FloatEnvironmentGuard&) = delete;
    FloatEnvironmentGuard& operator=(const FloatEnvironmentGuard&) = delete;
};
