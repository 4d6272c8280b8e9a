// Which MIDI system a Linux machine offers, found before RtMidi is let near one. Where a system is
// missing, RtMidi's clients and the libraries beneath them print on standard error: libjack on
// every attempt to reach a server that is not there, ALSA when its sequencer cannot be opened,
// RtMidi itself before an error callback can be attached. A host collects those lines into its
// log for every process that loads the plug-in. These checks print nothing and change nothing
// that the host shares: the JACK server is asked over its own socket, without libjack, and ALSA
// reports to a handler of the calling thread only, never to the process-wide one.
#pragma once

#include <string>
#include <string_view>

// The socket on which a JACK server of this name accepts its clients (JACK 2 on Linux).
std::string jackServerSocketPath(std::string_view serverName, bool promiscuous, unsigned userId);

// Whether something listens on the socket at path: a server that died leaves its socket behind.
bool socketAnswers(const std::string& path) noexcept;

// Whether the JACK server that libjack's clients would reach is running: the one that
// JACK_DEFAULT_SERVER names, otherwise "default".
bool jackServerAnswers() noexcept;

struct AlsaSequencerCheck {
    bool opens = false;
    // Why a sequencer that the machine has could not be opened, in ALSA's words; empty when it
    // opens or when the machine has none.
    std::string problem;
};

AlsaSequencerCheck checkAlsaSequencer();
