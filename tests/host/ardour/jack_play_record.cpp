// A sound card made of two JACK clients, for a host under test: one plays an audio file into the
// host's input, the other records the MIDI that comes out of the host. Being two clients, JACK runs
// them on either side of the host within the same cycle, so a message that the host sends while it
// processes the file's sample k arrives k frames after the file's first sample went out.
//
// Usage: jack_play_record AUDIO-FILE EVENTS-FILE PLAY-PORT RECORD-PORT...
// Writes one line per MIDI message to EVENTS-FILE: the number of the record port it came from
// (1 for the first), its frame counted from the file's first sample, then its bytes in
// hexadecimal. A second of silence follows the file, so that what the host sends late is caught.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <sndfile.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Controller mode sends a message on every sample: eight seconds on two ports, and room to spare.
constexpr std::size_t eventCapacity = 1 << 20;
constexpr std::size_t bytesKept = 3;

// port counts from 0. frame is on JACK's absolute frame clock until the file is written. size is
// the message's full length, which may exceed the bytes kept here.
struct RecordedEvent {
    std::size_t port;
    jack_nframes_t frame;
    std::size_t size;
    std::array<unsigned char, bytesKept> bytes;
};

// State shared by main and the two process callbacks. main fills in the audio, tail and ports
// before it activates the clients, and the vectors must not be resized after that, since the
// callbacks use them without a lock.
struct Rig {
    std::vector<float> audio;
    jack_nframes_t tail = 0;
    jack_port_t* playPort = nullptr;
    std::vector<jack_port_t*> recordPorts;
    jack_client_t* player = nullptr;
    jack_client_t* recorder = nullptr;

    // main sets armed once the connections are made, and play answers with done when the file and
    // its tail have gone out. started makes play take firstFrame just once.
    std::atomic<bool> armed = false;
    std::atomic<bool> started = false;
    std::atomic<bool> done = false;
    jack_nframes_t firstFrame = 0;
    std::size_t played = 0;

    // Only the record callback adds entries. main reads them after deactivating the recorder, up
    // to eventCount.
    std::vector<RecordedEvent> events = std::vector<RecordedEvent>(eventCapacity);
    std::atomic<std::size_t> eventCount = 0;
    std::atomic<std::size_t> eventsLost = 0;
};

// Player callback: silence until armed, then the file from the first frame of a cycle, then
// silence for the tail.
int play(jack_nframes_t frames, void* argument) {
    Rig& rig = *static_cast<Rig*>(argument);
    auto* out = static_cast<float*>(jack_port_get_buffer(rig.playPort, frames));
    // JACK does not clear an output buffer, so the zeros cover the cycles before the start and
    // whatever the file leaves unfilled in its last cycle.
    for (jack_nframes_t i = 0; i < frames; ++i) {
        out[i] = 0.0f;
    }
    if (!rig.armed.load() || rig.done.load()) {
        return 0;
    }
    if (!rig.started.load()) {
        // The file's first sample goes to out[0] of this cycle, so the cycle's start frame is that
        // sample's frame.
        rig.firstFrame = jack_last_frame_time(rig.player);
        rig.started.store(true);
    }
    for (jack_nframes_t i = 0; i < frames && rig.played < rig.audio.size(); ++i) {
        out[i] = rig.audio[rig.played++];
    }
    // Done once this cycle's end reaches the end of the tail. With firstFrame 1000, 48000 samples,
    // a tail of 48000 and cycles of 1024, that is the cycle starting at 96232, since 96232 + 1024
    // is at least 97000.
    if (jack_last_frame_time(rig.player) + frames >= rig.firstFrame + rig.audio.size() + rig.tail) {
        rig.done.store(true);
    }
    return 0;
}

void recordPort(Rig& rig, std::size_t port, jack_nframes_t frames, jack_nframes_t cycleStart) {
    void* buffer = jack_port_get_buffer(rig.recordPorts[port], frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t index = 0; index < count; ++index) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, index) != 0) {
            continue;
        }
        const std::size_t slot = rig.eventCount.load();
        // A full table counts the message as lost instead of overwriting one, and main then fails
        // rather than write an incomplete list.
        if (slot == eventCapacity) {
            rig.eventsLost.fetch_add(1);
            continue;
        }
        RecordedEvent& kept = rig.events[slot];
        kept.port = port;
        // event.time is an offset within the cycle, so adding the cycle's start makes frames from
        // different cycles comparable.
        kept.frame = cycleStart + event.time;
        kept.size = event.size;
        for (std::size_t byte = 0; byte < bytesKept; ++byte) {
            kept.bytes[byte] = byte < event.size ? event.buffer[byte] : 0;
        }
        // The count goes up after the entry is filled, so an entry below eventCount is complete. A
        // plain load and store suffice because there is a single writer.
        rig.eventCount.store(slot + 1);
    }
}

// Runs from activation on, not from arming, so messages sent before the file starts are kept too.
int record(jack_nframes_t frames, void* argument) {
    Rig& rig = *static_cast<Rig*>(argument);
    const jack_nframes_t cycleStart = jack_last_frame_time(rig.recorder);
    for (std::size_t port = 0; port < rig.recordPorts.size(); ++port) {
        recordPort(rig, port, frames, cycleStart);
    }
    return 0;
}

// Nothing is resampled or mixed down: one sample of the file must be one JACK frame, or the
// recorded frames would not match sample positions.
bool readMono(const char* path, Rig& rig, jack_nframes_t rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "%s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    if (info.channels != 1 || static_cast<jack_nframes_t>(info.samplerate) != rate) {
        std::fprintf(stderr, "%s: needs one channel at %u Hz, the JACK server's rate\n", path,
                     rate);
        sf_close(file);
        return false;
    }
    rig.audio.resize(static_cast<std::size_t>(info.frames));
    const sf_count_t read = sf_readf_float(file, rig.audio.data(), info.frames);
    sf_close(file);
    return read == info.frames;
}

// Joins a running server and never starts one; answers null when there is none.
jack_client_t* openClient(const char* name) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
    if (client == nullptr) {
        std::fprintf(stderr, "%s: no JACK server to join (status 0x%x)\n", name,
                     static_cast<unsigned>(status));
    }
    return client;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s AUDIO-FILE EVENTS-FILE PLAY-PORT RECORD-PORT...\n",
                     argv[0]);
        return 2;
    }
    const char* audioFile = argv[1];
    const char* eventsFile = argv[2];
    const char* playTo = argv[3];
    const std::vector<const char*> recordFrom(argv + 4, argv + argc);
    Rig rig;
    rig.player = openClient("vorbel-player");
    rig.recorder = openClient("vorbel-recorder");
    if (rig.player == nullptr || rig.recorder == nullptr) {
        return 1;
    }
    const jack_nframes_t rate = jack_get_sample_rate(rig.player);
    // One second of frames.
    rig.tail = rate;
    if (!readMono(audioFile, rig, rate)) {
        return 1;
    }
    rig.playPort =
        jack_port_register(rig.player, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    bool registered = rig.playPort != nullptr;
    for (std::size_t port = 0; port < recordFrom.size(); ++port) {
        const std::string name = "in_" + std::to_string(port + 1);
        rig.recordPorts.push_back(jack_port_register(rig.recorder, name.c_str(),
                                                     JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0));
        registered = registered && rig.recordPorts.back() != nullptr;
    }
    // JACK takes a process callback only while the client is inactive, and connects ports only of
    // active clients, hence the order: register, set callbacks, activate, connect.
    jack_set_process_callback(rig.player, play, &rig);
    jack_set_process_callback(rig.recorder, record, &rig);
    if (!registered || jack_activate(rig.player) != 0 || jack_activate(rig.recorder) != 0) {
        std::fprintf(stderr, "jack_play_record: cannot set up the JACK clients\n");
        return 1;
    }
    if (jack_connect(rig.player, jack_port_name(rig.playPort), playTo) != 0) {
        std::fprintf(stderr, "jack_play_record: cannot connect to %s\n", playTo);
        return 1;
    }
    for (std::size_t port = 0; port < recordFrom.size(); ++port) {
        if (jack_connect(rig.recorder, recordFrom[port], jack_port_name(rig.recordPorts[port])) !=
            0) {
            std::fprintf(stderr, "jack_play_record: cannot connect to %s\n", recordFrom[port]);
            return 1;
        }
    }
    // A connection takes effect at a later cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    rig.armed.store(true);
    // The file's length in whole seconds plus 30, so 480000 samples at 48000 Hz allow 40 seconds.
    // This ends the wait if the server stops running cycles.
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::seconds(rig.audio.size() / rate + 30);
    while (!rig.done.load() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After this no callback runs, so the events and firstFrame can be read without further care.
    jack_deactivate(rig.player);
    jack_deactivate(rig.recorder);
    jack_client_close(rig.player);
    jack_client_close(rig.recorder);
    if (!rig.done.load()) {
        std::fprintf(stderr, "jack_play_record: JACK did not play the file within the time\n");
        return 1;
    }
    if (rig.eventsLost.load() != 0) {
        std::fprintf(stderr, "jack_play_record: %zu messages beyond the room for %zu\n",
                     rig.eventsLost.load(), eventCapacity);
        return 1;
    }
    FILE* out = std::fopen(eventsFile, "w");
    if (out == nullptr) {
        std::perror(eventsFile);
        return 1;
    }
    for (std::size_t index = 0; index < rig.eventCount.load(); ++index) {
        const RecordedEvent& event = rig.events[index];
        // The subtraction is signed because a message may precede the file: frame 47900 with
        // firstFrame 48000 is written as -100.
        std::fprintf(out, "%zu %lld", event.port + 1,
                     static_cast<long long>(event.frame) - static_cast<long long>(rig.firstFrame));
        for (std::size_t byte = 0; byte < event.size && byte < bytesKept; ++byte) {
            std::fprintf(out, " %02X", event.bytes[byte]);
        }
        std::fprintf(out, "\n");
    }
    // Buffered output may fail to reach the disk only at closing, so that result decides the exit
    // code.
    return std::fclose(out) == 0 ? 0 : 1;
}
