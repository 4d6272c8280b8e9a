// The effect: one APlugin is one instance that a host opened. Its operations are spread over the
// subsystem folders (plugin/, parameters/, engine/); this header holds the whole object so that
// a reader sees every member in one place.
#pragma once

#include "parameters/parameter_table.h"
#include "relaxed.h"
#include "vst/audio_effect.h"

#include <array>
#include <cstdint>

// One program of the bank: a complete set of parameter values and a name.
class APluginProgram {
public:
    static constexpr int32_t kNameCapacity = 52; // 51 characters and the terminating zero

    APluginProgram();

    // Every value is written through setParameter, which may run on the MIDI input's path
    // while a host thread selects programs.
    std::array<Relaxed<float>, kParameterCount> values;
    char name[kNameCapacity];
};

class APlugin : public AudioEffectX {
public:
    static constexpr int32_t kProgramCount = 16;

    explicit APlugin(vst::HostCallback host);
    ~APlugin() override;

    // Parameter table and store (parameters/).
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void getParameterLabel(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;

    // Programs (plugin/programs.cpp).
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;

    // Audio (engine/).
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

    // Identity and capabilities (plugin/identity.cpp).
    float getVu() override;
    bool getOutputProperties(int32_t index, vst::VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    uint32_t getVendorVersion() override;
    int32_t canDo(char* text) override;

    // Lifecycle (plugin/lifecycle.cpp).
    void resume() override;

    // The stored value of a parameter, as the host last set it or as read back.
    float parameterValue(int32_t index) const { return parameterValues_[index]; }
    const APluginProgram& program(int32_t index) const { return programs_[index]; }

private:
    void nameProgramsByIndex();

    // Parameter values: entry 34 holds the last emitted value.
    std::array<Relaxed<float>, kParameterCount> parameterValues_{};

    Relaxed<bool> initialized_ = false;

    std::array<APluginProgram, kProgramCount> programs_;
};

// The vendor version: a calendar date in the MS-DOS date format, 0 outside 1980 to 2107.
uint32_t packDosDate(int year, int month, int day);

// The unique identifier: the codes of "VRBL" with the first character in the lowest byte.
constexpr int32_t kUniqueId = 'V' | ('R' << 8) | ('B' << 16) | ('L' << 24);
