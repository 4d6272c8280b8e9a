// A machine without MIDI devices, for a device that drives none of its own: the drum trigger's
// notes reach the hardware through the host. Its plug-in then neither connects to the system's
// MIDI services when it is created nor shows their problems, and no client of its own appears
// in the user's MIDI patchbay.
#pragma once

#include "midi_port/midi_platform.h"

MidiPlatform& absentMidiPlatform() noexcept;
