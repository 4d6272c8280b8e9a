// Every entry from the host computes in one fixed floating-point state, whatever the host's
// threads run in: exceptions masked, denormals flushed to zero, rounding to nearest, and the x87
// unit at 64-bit precision. Hosts may unmask exceptions for their own code, and an invalid
// operation (0 / 0 of a read-back, a NaN sample) must yield a value and go on; a decaying
// envelope would otherwise spend its tail in slow denormal arithmetic; a host that rounds
// downward for its own DSP, or a graphics library that left the x87 unit at 24 bits, would
// otherwise shift channels, read-backs and texts by a unit. The host's state comes back on
// return. Only register loads and stores: no system call on the audio path.
//
// The x87 unit is set on 64-bit builds too: the oscillator's extended-precision steps run on it
// on every x86 target, and so does much of the MinGW maths library. 64 bits is what those steps
// are written for and what the Linux and MinGW runtimes start programs with; hosts built with
// Microsoft's compiler run at 53, which would quietly make them double.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

class FloatEnvironmentGuard {
public:
#if defined(__i386__) || defined(__x86_64__)
    FloatEnvironmentGuard() noexcept : savedSse_(_mm_getcsr()) {
        __asm__ volatile("fnstcw %0" : "=m"(savedX87_));
        __asm__ volatile("fldcw %0" : : "m"(kX87State));
        _mm_setcsr(kSseState);
    }
    ~FloatEnvironmentGuard() {
        // A flag that our x87 steps raised would trap at the host's next x87 instruction if the
        // host unmasks that exception; otherwise it is one more sticky flag among the host's
        // own, which clearing would lose (and clearing costs more than the rest of the guard).
        // The SSE flags come back exactly with the register.
        if ((savedX87_ & kX87ExceptionMasks) != kX87ExceptionMasks) {
            __asm__ volatile("fnclex");
        }
        __asm__ volatile("fldcw %0" : : "m"(savedX87_));
        _mm_setcsr(savedSse_);
    }

private:
    // MXCSR: all six exception masks (bits 7 to 12), denormals-are-zero (6), flush-to-zero (15),
    // rounding control (13 and 14) 0, to nearest; no exception flag.
    static constexpr unsigned int kSseState = 0x1F80u | 0x0040u | 0x8000u;
    // x87 control word: all six exception masks (bits 0 to 5), the reserved bit 6 set as after
    // reset, precision control (8 and 9) 11 for 64 bits, rounding control (10 and 11) 0.
    static constexpr unsigned short kX87ExceptionMasks = 0x003Fu;
    static constexpr unsigned short kX87State = kX87ExceptionMasks | 0x0040u | 0x0300u;

    unsigned int savedSse_;
    unsigned short savedX87_;
#else
    FloatEnvironmentGuard() noexcept {}
#endif
    FloatEnvironmentGuard(const FloatEnvironmentGuard&) = delete;
    FloatEnvironmentGuard& operator=(const FloatEnvironmentGuard&) = delete;
};
