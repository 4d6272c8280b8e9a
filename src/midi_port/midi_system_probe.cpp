#include "midi_port/midi_system_probe.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// alsa/error.h declares its thread-local handler after closing its C linkage block, so the
// function would be looked for under a C++ name; inside a C block of our own it is found. The
// library's headers come only through asoundlib.h, which newer versions insist on.
extern "C" {
#include <alsa/asoundlib.h>
}

namespace {

// JACK 2 keeps its sockets here on Linux, whatever the environment says.
constexpr std::string_view jackServerFolder = "/dev/shm";
constexpr std::string_view jackDefaultServerName = "default";

constexpr std::size_t alsaMessageCapacity = 256;

// ALSA's latest message on this thread while a capture is active; ALSA's handler carries no
// context of its own.
thread_local std::array<char, alsaMessageCapacity>* alsaMessage = nullptr;

void keepAlsaMessage(const char*, int, const char*, int error, const char* format,
                     va_list arguments) {
    if (alsaMessage == nullptr) {
        return;
    }
    auto& message = *alsaMessage;
    const int length = std::vsnprintf(message.data(), message.size(), format, arguments);
    if (error != 0 && length >= 0 && static_cast<std::size_t>(length) < message.size()) {
        std::snprintf(message.data() + length, message.size() - static_cast<std::size_t>(length),
                      ": %s", std::strerror(error));
    }
}

// ALSA's messages on this thread go to the capture while it lives; the thread's previous
// handler comes back afterwards.
class AlsaMessageCapture {
public:
    AlsaMessageCapture() noexcept : previous(snd_lib_error_set_local(&keepAlsaMessage)) {
        alsaMessage = &message;
    }
    ~AlsaMessageCapture() {
        alsaMessage = nullptr;
        snd_lib_error_set_local(previous);
    }
    AlsaMessageCapture(const AlsaMessageCapture&) = delete;
    AlsaMessageCapture& operator=(const AlsaMessageCapture&) = delete;

    const char* latest() const noexcept { return message.data(); }

private:
    snd_local_error_handler_t previous;
    std::array<char, alsaMessageCapacity> message{};
};

} // namespace

std::string jackServerSocketPath(std::string_view serverName, bool promiscuous, unsigned userId) {
    std::string path(jackServerFolder);
    path += "/jack_";
    path += serverName;
    // A promiscuous server serves every user, so its name carries none.
    if (!promiscuous) {
        path += '_';
        path += std::to_string(userId);
    }
    path += "_0";
    return path;
}

bool socketAnswers(const std::string& path) noexcept {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (client < 0) {
        return false;
    }
    // A server too busy to take the connection at once is there all the same.
    const bool answers =
        connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN;
    close(client);
    return answers;
}

bool jackServerAnswers() noexcept {
    try {
        const char* named = std::getenv("JACK_DEFAULT_SERVER");
        const bool promiscuous = std::getenv("JACK_PROMISCUOUS_SERVER") != nullptr;
        return socketAnswers(
            jackServerSocketPath(named != nullptr ? std::string_view(named) : jackDefaultServerName,
                                 promiscuous, static_cast<unsigned>(getuid())));
    } catch (...) {
        return false;
    }
}

AlsaSequencerCheck checkAlsaSequencer() {
    const AlsaMessageCapture capture;
    snd_seq_t* sequencer = nullptr;
    // As RtMidi opens it.
    const int result = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (result == 0) {
        snd_seq_close(sequencer);
        return {true, {}};
    }
    // No sequencer device, or no sequencer in ALSA's configuration: a machine without MIDI.
    if (result == -ENOENT) {
        return {false, {}};
    }
    return {false, *capture.latest() != '\0' ? capture.latest() : snd_strerror(result)};
}
