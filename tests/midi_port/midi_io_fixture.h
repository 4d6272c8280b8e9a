// A port over the fake platform with three input and three output devices.
#pragma once

#include "midi_port/fake_midi_platform.h"
#include "midi_port/midi_io.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;
using Operation = FakeMidiPlatform::Operation;

struct ReceivedInput {
    std::vector<uint32_t> messages;

    void receive(uint32_t packedMessage) { messages.push_back(packedMessage); }
};

class MidiIOTest : public testing::Test {
protected:
    void attachHandler() {
        port->onInput = MidiInputHandler::bind<&ReceivedInput::receive>(received);
    }

    // Input first, so that the input holds handle 1 and the output handle 2.
    void openBoth() {
        attachHandler();
        port->setInputEnabled(true);
        port->setOutputEnabled(true);
        platform.clearCalls();
    }

    FakeMidiPlatform platform{{"In A", "In B", "In C"}, {"Out A", "Out B", "Out C"}};
    std::optional<TMidiIO> port{std::in_place, platform};
    ReceivedInput received;
};
