// The VST 2.x binary interface as hosts see it: the effect record, the event records and the
// opcode numbers. Every field sits where the public ABI puts it, on 32-bit and on 64-bit; the
// static assertions below pin the layout for both word sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit x86 Windows has several calling conventions that differ in who clears the stack, so both
// sides of each function pointer must name the same one. Elsewhere the macro is empty and the
// platform's default applies.
#define VST_CALLBACK __cdecl
#else
#define VST_CALLBACK
#endif

namespace vst {

// Declared ahead because the function pointer types below take a pointer to the record that in
// turn contains them.
struct AEffect;

using HostCallback = intptr_t(VST_CALLBACK*)(AEffect* effect, int32_t opcode, int32_t index,
                                             intptr_t value, void* ptr, float opt);
using DispatcherProc = intptr_t(VST_CALLBACK*)(AEffect* effect, int32_t opcode, int32_t index,
                                               intptr_t value, void* ptr, float opt);
using ProcessProc = void(VST_CALLBACK*)(AEffect* effect, float** inputs, float** outputs,
                                        int32_t sampleFrames);
using ProcessDoubleProc = void(VST_CALLBACK*)(AEffect* effect, double** inputs, double** outputs,
                                              int32_t sampleFrames);
using SetParameterProc = void(VST_CALLBACK*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float(VST_CALLBACK*)(AEffect* effect, int32_t index);

// 'VstP', most significant byte first.
constexpr int32_t kEffectMagic = 0x56737450;

// Host and plug-in read this record by offset, so fields may not be reordered, resized or
// inserted. Pointers and intptr_t fields change width with the build, which is why the offsets are
// checked separately for 32 and 64 bits.
struct AEffect {
    // On 64-bit builds four bytes of padding follow, which puts the first pointer at 8; on 32-bit
    // it sits at 4.
    int32_t magic;
    DispatcherProc dispatcher;
    ProcessProc process; // the accumulating entry of VST 1
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    // Five pointer-sized slots and four integers come before it: 40 + 16 = 56 on 64-bit, 20 + 16 =
    // 36 on 32-bit. The next field needs 8-byte alignment on 64-bit and so starts at 64, not 60.
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    // Belongs to the plug-in: AudioEffect stores its own address here and finds itself again
    // through it on each host call.
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    ProcessProc processReplacing;
    // Stays null in effects built on AudioEffect unless a later assignment fills it, since the
    // constructor only zeroes it.
    ProcessDoubleProc processDoubleReplacing;
    // Part of the record's size: 136 + 56 = 192 bytes on 64-bit, 88 + 56 = 144 on 32-bit.
    char future[56];
};

// Each value is a single bit, so flags combine with OR and can be cleared one at a time. The bit
// positions are fixed by the ABI, gaps included.
enum EffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Requests from the host to the effect. The numbers are the wire format, so they are written out
// and the gaps must stay. An opcode that neither dispatcher handles, such as effEditOpen, is
// answered with 0.
enum EffectOpcode : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetVstVersion = 58,
};

// Requests from the effect to the host. The numbers overlap with EffectOpcode (1 is
// audioMasterVersion here and effClose there), so only the direction of the call tells which table
// applies.
enum HostOpcode : int32_t {
    audioMasterAutomate = 0,
    // Sent by the entry point with a null effect, before any instance exists; an answer of 0 ends
    // the loading.
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterProcessEvents = 8,
};

// The value of an event's type field that marks it as a VstMidiEvent.
constexpr int32_t kVstMidiType = 1;

// The generic event: every event starts with these fields.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    // Position of the event in sample frames from the start of the block.
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Starts with the same four fields as VstEvent and has the same 32 bytes, so a list can hold it
// through a VstEvent pointer; check the type before casting.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    // Six 32-bit fields come before it, hence offset 24.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A list of events; hosts and plug-ins allocate it with as many pointers as they need, the
// declared two are the ABI's minimum.
struct VstEvents {
    // The real length of the list, which may be above the declared two.
    int32_t numEvents;
    intptr_t reserved;
    // Loops must be bounded by numEvents, not by the array's declared size. Five events on 64-bit
    // need 16 + 5 * 8 = 56 bytes.
    VstEvent* events[2];
};

enum PinFlags : int32_t {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// Holds no pointer, so one layout serves both word sizes: 64 + 4 + 4 + 8 + 48 = 128.
struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// Layout checks for both word sizes.
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
// The count is padded to pointer size and followed by one pointer-sized field, so the array starts
// at 16 or at 8.
static_assert(offsetof(VstEvents, events) == 2 * sizeof(void*));
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == sizeof(void*));
static_assert(offsetof(AEffect, process) == 2 * sizeof(void*));
static_assert(offsetof(AEffect, setParameter) == 3 * sizeof(void*));
static_assert(offsetof(AEffect, getParameter) == 4 * sizeof(void*));
static_assert(offsetof(AEffect, numPrograms) == 5 * sizeof(void*));
#if INTPTR_MAX == INT64_MAX
// From here on the offsets are no longer a plain multiple of the pointer size, because 4-byte
// fields and padding mix with pointers.
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, reserved1) == 64);
static_assert(offsetof(AEffect, reserved2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(AEffect) == 192);
// 16 bytes of header and two 8-byte pointers.
static_assert(sizeof(VstEvents) == 32);
#else
// With 4-byte pointers all fields follow each other without padding, so each offset is the sum of
// the sizes before it.
static_assert(offsetof(AEffect, flags) == 36);
static_assert(offsetof(AEffect, reserved1) == 40);
static_assert(offsetof(AEffect, reserved2) == 44);
static_assert(offsetof(AEffect, initialDelay) == 48);
static_assert(offsetof(AEffect, ioRatio) == 60);
static_assert(offsetof(AEffect, object) == 64);
static_assert(offsetof(AEffect, user) == 68);
static_assert(offsetof(AEffect, uniqueID) == 72);
static_assert(offsetof(AEffect, version) == 76);
static_assert(offsetof(AEffect, processReplacing) == 80);
static_assert(offsetof(AEffect, processDoubleReplacing) == 84);
static_assert(offsetof(AEffect, future) == 88);
static_assert(sizeof(AEffect) == 144);
static_assert(sizeof(VstEvents) == 16);
#endif

} // namespace vst
