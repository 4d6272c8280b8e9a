// Stands in for the machine's MIDI services in tests. Devices are given by name; every call is
// recorded, in order, as one line of text such as "openOutput(1) -> 3" or "shortMessage(3,
// 0x00643c90)"; any call that returns a result can be made to fail with a chosen code; and input
// can be delivered to the callback of the open input, from any thread.
//
// Every open hands out a new handle (1, 2, ...), a failing one too, so that a test can see which
// handle a close releases. Error texts are "input error <code>" and "output error <code>".
#pragma once

#include "midi_port/midi_platform.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The fake keeps a single mutex, guard, over everything that changes after construction; the two
// device lists are fixed by then and are read without it. The overrides pass through record(),
// which runs the observer with the mutex released, so an observer or an input callback may call
// back into the platform. One open input is tracked, because deliverInput needs its callback;
// outputs are not tracked, so a write to a closed output handle is recorded like any other.
class FakeMidiPlatform final : public MidiPlatform {
public:
    // Each value is an index into results. The device counts and showError have no entry because
    // they return no MidiResult.
    enum class Operation {
        inputDeviceName,
        outputDeviceName,
        openInput,
        startInput,
        resetInput,
        closeInput,
        openOutput,
        shortMessage,
        resetOutput,
        closeOutput,
        inputErrorText,
        outputErrorText,
    };

    FakeMidiPlatform() = default;
    FakeMidiPlatform(std::vector<std::string> inputNames, std::vector<std::string> outputNames)
        : inputs(std::move(inputNames)), outputs(std::move(outputNames)) {}

    // Until set back to midiNoError, the operation fails with this code.
    void failWith(Operation operation, MidiResult result) {
        const std::lock_guard lock(guard);
        results[static_cast<std::size_t>(operation)] = result;
    }

    // Runs on the calling thread as each call arrives, before it is recorded and carried out.
    void onCall(std::function<void(const std::string& call)> observer) {
        // Setting the observer from inside an observer is allowed and takes effect with the next
        // call. The overrides are noexcept, so an observer that throws ends the program.
        const std::lock_guard lock(guard);
        callObserver = std::move(observer);
    }

    std::vector<std::string> calls() const {
        const std::lock_guard lock(guard);
        return recorded;
    }

    // Leaves the handle counter, the sent messages and the failure codes as they are: after opens
    // that gave handles 1 and 2, the next open still gives 3.
    void clearCalls() {
        const std::lock_guard lock(guard);
        recorded.clear();
    }

    // The packed messages written to outputs, in order.
    std::vector<uint32_t> shortMessages() const {
        const std::lock_guard lock(guard);
        return sent;
    }

    // Calls the open input's callback as the system would; false when no input is open.
    bool deliverInput(uint32_t message, std::uintptr_t param1, std::uintptr_t param2 = 0) {
        MidiInputCallback callback = nullptr;
        std::uintptr_t instance = 0;
        MidiHandle handle = nullptr;
        {
            // The callback is copied under the lock but called after its release. A handler that
            // sends through the port comes back into record(), which takes the same non-recursive
            // mutex and would deadlock if it were still held here.
            const std::lock_guard lock(guard);
            if (openInputHandle == 0) {
                return false;
            }
            callback = inputCallback;
            instance = inputInstance;
            handle = handleOf(openInputHandle);
        }
        callback(handle, message, instance, param1, param2);
        return true;
    }

    uint32_t inputDeviceCount() noexcept override {
        record("inputDeviceCount");
        return static_cast<uint32_t>(inputs.size());
    }

    uint32_t outputDeviceCount() noexcept override {
        record("outputDeviceCount");
        return static_cast<uint32_t>(outputs.size());
    }

    MidiResult inputDeviceName(uint32_t device, char* name) noexcept override {
        return nameOf(inputs, Operation::inputDeviceName, "inputDeviceName", device, name);
    }

    MidiResult outputDeviceName(uint32_t device, char* name) noexcept override {
        return nameOf(outputs, Operation::outputDeviceName, "outputDeviceName", device, name);
    }

    MidiResult openInput(MidiHandle& handle, uint32_t device, MidiInputCallback callback,
                         std::uintptr_t instance) noexcept override {
        // The handle is written before the outcome is known, so the caller has something to close
        // even when the open fails.
        const std::uintptr_t number = newHandle();
        handle = handleOf(number);
        const MidiResult result =
            record(Operation::openInput,
                   "openInput(" + std::to_string(device) + ") -> " + std::to_string(number));
        // Set only on success and only after the observer has run, so deliverInput finds no open
        // input during the openInput call itself or after a failed one.
        if (result == midiNoError) {
            const std::lock_guard lock(guard);
            openInputHandle = number;
            inputCallback = callback;
            inputInstance = instance;
        }
        return result;
    }

    MidiResult startInput(MidiHandle handle) noexcept override {
        return record(Operation::startInput, "startInput(" + text(handle) + ")");
    }

    MidiResult resetInput(MidiHandle handle) noexcept override {
        return record(Operation::resetInput, "resetInput(" + text(handle) + ")");
    }

    MidiResult closeInput(MidiHandle handle) noexcept override {
        const MidiResult result = record(Operation::closeInput, "closeInput(" + text(handle) + ")");
        // The input counts as open until this point, so an observer of resetInput or closeInput
        // can still deliver to it. It is forgotten even when closeInput is set to fail; a handle
        // other than the open one changes nothing.
        const std::lock_guard lock(guard);
        if (handleOf(openInputHandle) == handle) {
            openInputHandle = 0;
        }
        return result;
    }

    MidiResult openOutput(MidiHandle& handle, uint32_t device) noexcept override {
        const std::uintptr_t number = newHandle();
        handle = handleOf(number);
        return record(Operation::openOutput,
                      "openOutput(" + std::to_string(device) + ") -> " + std::to_string(number));
    }

    MidiResult shortMessage(MidiHandle handle, uint32_t packedMessage) noexcept override {
        // Two characters of prefix, eight digits and the terminator take 11 of the 16 bytes. The
        // zero padding keeps the width fixed: 0x643C90 is written as 0x00643c90.
        std::array<char, 16> hex{};
        std::snprintf(hex.data(), hex.size(), "0x%08" PRIx32, packedMessage);
        const MidiResult result = record(Operation::shortMessage,
                                         "shortMessage(" + text(handle) + ", " + hex.data() + ")");
        const std::lock_guard lock(guard);
        // Stored even when the operation is set to fail, so shortMessages() lists attempts, not
        // successes. An observer of this call does not see the message in the list yet.
        sent.push_back(packedMessage);
        return result;
    }

    MidiResult resetOutput(MidiHandle handle) noexcept override {
        return record(Operation::resetOutput, "resetOutput(" + text(handle) + ")");
    }

    MidiResult closeOutput(MidiHandle handle) noexcept override {
        return record(Operation::closeOutput, "closeOutput(" + text(handle) + ")");
    }

    MidiResult inputErrorText(MidiResult result, char* text, uint32_t size) noexcept override {
        return errorText(Operation::inputErrorText, "input", result, text, size);
    }

    MidiResult outputErrorText(MidiResult result, char* text, uint32_t size) noexcept override {
        return errorText(Operation::outputErrorText, "output", result, text, size);
    }

    void showError(const char* text, const char* caption) noexcept override {
        // Both texts must be non-null and terminated, since they are joined as C strings.
        record("showError(\"" + std::string(text) + "\", \"" + caption + "\")");
    }

private:
    // Handles are plain numbers dressed as pointers and must not be dereferenced.
    static MidiHandle handleOf(std::uintptr_t number) {
        return reinterpret_cast<MidiHandle>(number);
    }

    static std::string text(MidiHandle handle) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
    }

    std::uintptr_t newHandle() {
        const std::lock_guard lock(guard);
        // Counts up before returning, so the first handle is 1 and 0 stays free to mean that no
        // input is open. Inputs and outputs draw from the same sequence.
        return ++lastHandle;
    }

    // Copies the observer under the lock, runs it unlocked, then locks again to append. Calls the
    // observer makes are therefore listed ahead of the call that set it off, and a call whose
    // observer blocks is missing from calls() until the observer returns.
    void record(const std::string& call) {
        std::function<void(const std::string&)> observer;
        {
            const std::lock_guard lock(guard);
            observer = callObserver;
        }
        if (observer) {
            observer(call);
        }
        const std::lock_guard lock(guard);
        recorded.push_back(call);
    }

    MidiResult record(Operation operation, const std::string& call) {
        record(call);
        // The code is read after the observer has run, so an observer may use failWith to decide
        // the outcome of the very call it is watching.
        const std::lock_guard lock(guard);
        return results[static_cast<std::size_t>(operation)];
    }

    // A code set with failWith wins over the range check, and in either failure the caller's
    // buffer is left untouched.
    MidiResult nameOf(const std::vector<std::string>& names, Operation operation,
                      const std::string& call, uint32_t device, char* name) {
        const MidiResult result = record(operation, call + "(" + std::to_string(device) + ")");
        if (result != midiNoError) {
            return result;
        }
        if (device >= names.size()) {
            return badDeviceId;
        }
        // A name that fills the capacity gets no terminator, so a reader must stop at the capacity
        // by itself. A shorter one is terminated right after its last character, and the bytes
        // behind that keep their old contents.
        const std::size_t length = std::min(names[device].size(), midiDeviceNameCapacity);
        std::memcpy(name, names[device].data(), length);
        if (length < midiDeviceNameCapacity) {
            name[length] = '\0';
        }
        return midiNoError;
    }

    // Writes the text only on success and into a non-empty buffer; snprintf then cuts it to size -
    // 1 characters and terminates it. Side "output" with code 4 gives "output error 4".
    MidiResult errorText(Operation operation, const std::string& side, MidiResult code, char* text,
                         uint32_t size) {
        const MidiResult result = record(operation, side + "ErrorText(" + std::to_string(code) +
                                                        ", " + std::to_string(size) + ")");
        if (result == midiNoError && size > 0) {
            std::snprintf(text, size, "%s error %" PRIu32, side.c_str(), code);
        }
        return result;
    }

    // Taken from the last enumerator: outputErrorText is 11, which makes 12 entries. A new
    // operation must go before it, or this line must name the new last one; otherwise indexing
    // results would run past its end.
    static constexpr std::size_t operationCount =
        static_cast<std::size_t>(Operation::outputErrorText) + 1;
    // winmm's answer for a device index beyond the installed devices.
    static constexpr MidiResult badDeviceId = 2;

    std::vector<std::string> inputs;
    std::vector<std::string> outputs;

    // Mutable so that the const readers can lock it. It is not recursive: code that holds it must
    // not call record(), newHandle() or any public method that locks.
    mutable std::mutex guard;
    // Starts filled with zeros, which has to equal midiNoError for operations to succeed until
    // told otherwise.
    std::array<MidiResult, operationCount> results{};
    std::function<void(const std::string&)> callObserver;
    std::vector<std::string> recorded;
    std::vector<uint32_t> sent;
    std::uintptr_t lastHandle = 0;
    // Zero while no input is open. The callback and instance below are not cleared on close, so
    // they are meaningful only while this is non-zero.
    std::uintptr_t openInputHandle = 0;
    MidiInputCallback inputCallback = nullptr;
    std::uintptr_t inputInstance = 0;
};
