// Our base classes for a VST 2.x effect: they own the effect record, turn each host request into
// a call of a virtual operation and answer what an effect does not override.
#pragma once

#include "relaxed.h"
#include "vst/vst_abi.h"

#include <cstdint>

// The record that the host holds is a member, so object and record share one address range and one
// lifetime.
class AudioEffect {
public:
    AudioEffect(vst::HostCallback host, int32_t programCount, int32_t parameterCount);
    // Virtual because effClose deletes the effect through a base pointer.
    virtual ~AudioEffect() = default;
    // A copied record would still name the first effect in its object field, so host calls would
    // reach the wrong instance.
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Points into this object, so it is valid only until effClose.
    vst::AEffect* getAeffect() { return &effect_; }

    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    virtual void setParameter(int32_t, float) {}
    virtual float getParameter(int32_t) { return 0.0f; }
    // The text defaults write a terminator, so the host reads an empty string and not whatever its
    // buffer held. They need a non-null pointer, which the dispatch entry checks.
    virtual void getParameterLabel(int32_t, char* text) { *text = '\0'; }
    virtual void getParameterDisplay(int32_t, char* text) { *text = '\0'; }
    virtual void getParameterName(int32_t, char* text) { *text = '\0'; }
    virtual bool canParameterBeAutomated(int32_t) { return true; }

    // Stores the number without a test of its own; the comparison with programCount_ is made in
    // the dispatcher, so direct callers bypass it.
    virtual void setProgram(int32_t program) { currentProgram_ = program; }
    virtual int32_t getProgram() { return currentProgram_; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = '\0'; }

    virtual void process(float**, float**, int32_t) {}
    virtual void processReplacing(float**, float**, int32_t) {}

    virtual float getVu() { return 0.0f; }
    // An override that neither calls this nor stores sampleRate_ itself leaves getSampleRate() at
    // the old rate.
    virtual void setSampleRate(float sampleRate) { sampleRate_ = sampleRate; }
    virtual void setBlockSize(int32_t blockSize) { blockSize_ = blockSize; }
    float getSampleRate() const { return sampleRate_; }
    int32_t getBlockSize() const { return blockSize_; }

    // Declarations that fill the effect record.
    void setUniqueID(int32_t id) { effect_.uniqueID = id; }
    // Replaces the count of 1 set by the constructor; only the record changes.
    void setNumInputs(int32_t inputs) { effect_.numInputs = inputs; }
    void setNumOutputs(int32_t outputs) { effect_.numOutputs = outputs; }
    void hasVu(bool state) { setFlag(vst::effFlagsHasVu, state); }
    void canMono(bool state) { setFlag(vst::effFlagsCanMono, state); }
    void canProcessReplacing(bool state) { setFlag(vst::effFlagsCanReplacing, state); }
    void isSynth(bool state) { setFlag(vst::effFlagsIsSynth, state); }

protected:
    // The defaults let a caller give just the arguments that its opcode uses.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    // Set by the host request and read while parameters are applied on any thread.
    Relaxed<float> sampleRate_ = 44100.0f;
    // Holds until the host sends effSetBlockSize.
    Relaxed<int32_t> blockSize_ = 1024;
    Relaxed<int32_t> currentProgram_ = 0;
    // Fixed at construction, with the same number as the record's numPrograms.
    const int32_t programCount_;
    const int32_t parameterCount_;

private:
    void setFlag(int32_t flag, bool state);

    vst::HostCallback host_;
    // The host keeps a pointer to this member, so it must not move while the effect lives.
    vst::AEffect effect_;
};

// Adds the requests for events, pins, names and capabilities. Each default here declines with 0 or
// false, except that the inherited operations keep their own.
class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    // Replaces the base version in the virtual call, so it must forward what it does not answer or
    // opening, closing and parameter texts would stop working.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;

    virtual int32_t processEvents(vst::VstEvents*) { return 0; }
    virtual bool getProgramNameIndexed(int32_t, int32_t, char*) { return false; }
    virtual bool getInputProperties(int32_t, vst::VstPinProperties*) { return false; }
    virtual bool getOutputProperties(int32_t, vst::VstPinProperties*) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual uint32_t getVendorVersion() { return 0; }
    virtual int32_t canDo(char*) { return 0; }

    // True when the host accepted the events (answered 1).
    bool sendVstEventsToHost(vst::VstEvents* events);
    void wantEvents(int32_t filter = 1);
};
