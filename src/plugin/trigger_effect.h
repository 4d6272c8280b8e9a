// vorbel's drum trigger as a VST 2.x effect, for the programs that make one with a MIDI platform
// of their own rather than through the entry point.
#pragma once

#include "midi_port/midi_platform.h"
#include "vst/audio_effect.h"
#include "vst/vst_abi.h"

AudioEffect* createTriggerEffect(vst::HostCallback host, MidiPlatform& midiPlatform);
