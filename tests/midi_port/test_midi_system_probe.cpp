// The checks that decide which MIDI system RtMidi is given, on a JACK server's socket stood in for
// by a socket of the test's own, and on ALSA configurations of the test's own.
#include "midi_port/midi_system_probe.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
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

struct SocketPathCase {
    const char* serverName;
    bool promiscuous;
    unsigned userId;
    const char* path;
};

// As a JACK 2 server of that name, run by that user, names its socket.
const SocketPathCase socketPathCases[] = {
    {"default", false, 1000, "/dev/shm/jack_default_1000_0"},
    {"vorbel-test-42", false, 0, "/dev/shm/jack_vorbel-test-42_0_0"},
    {"studio", true, 1000, "/dev/shm/jack_studio_0"},
};

TEST(MidiSystemProbe, JackServerSocketIsNamedAfterServerAndUser) {
    for (const SocketPathCase& test : socketPathCases) {
        EXPECT_EQ(jackServerSocketPath(test.serverName, test.promiscuous, test.userId), test.path)
            << test.serverName;
    }
}

// A socket bound at a path of the test's own; listening or left behind by a server that died.
class SocketFile {
public:
    SocketFile(const std::string& socketPath, bool listening) : path(socketPath) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
        bound = bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (listening) {
            bound = bound && listen(descriptor, 4) == 0;
        } else {
            close(descriptor);
            descriptor = -1;
        }
    }
    ~SocketFile() {
        if (descriptor >= 0) {
            close(descriptor);
        }
        unlink(path.c_str());
    }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

    std::string path;
    int descriptor = -1;
    bool bound = false;
};

std::string scratchPath(const char* what) {
    return "/tmp/vorbel-probe-" + std::to_string(getpid()) + "-" + what;
}

TEST(MidiSystemProbe, OnlyASocketThatIsListenedOnAnswers) {
    const SocketFile listening(scratchPath("listening"), true);
    const SocketFile leftBehind(scratchPath("left-behind"), false);
    ASSERT_TRUE(listening.bound && leftBehind.bound);
    const std::string plainFile = scratchPath("plain");
    std::ofstream(plainFile) << "not a socket";

    EXPECT_TRUE(socketAnswers(listening.path));
    EXPECT_FALSE(socketAnswers(leftBehind.path));
    EXPECT_FALSE(socketAnswers(plainFile));
    EXPECT_FALSE(socketAnswers(scratchPath("absent")));
    EXPECT_FALSE(socketAnswers("/tmp/" + std::string(200, 'x')));
    unlink(plainFile.c_str());
}

// The server that libjack's clients would reach: the one JACK_DEFAULT_SERVER names.
TEST(MidiSystemProbe, JackServerIsTheOneTheEnvironmentNames) {
    const std::optional<std::string> previous =
        std::getenv("JACK_DEFAULT_SERVER")
            ? std::optional<std::string>(std::getenv("JACK_DEFAULT_SERVER"))
            : std::nullopt;
    const std::string name = "vorbel-probe-" + std::to_string(getpid());
    const SocketFile server(jackServerSocketPath(name, false, getuid()), true);
    ASSERT_TRUE(server.bound) << server.path;

    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    EXPECT_TRUE(jackServerAnswers());
    setenv("JACK_DEFAULT_SERVER", (name + "-other").c_str(), 1);
    EXPECT_FALSE(jackServerAnswers());

    if (previous) {
        setenv("JACK_DEFAULT_SERVER", previous->c_str(), 1);
    } else {
        unsetenv("JACK_DEFAULT_SERVER");
    }
}

// ALSA reads its configuration from the file ALSA_CONFIG_PATH names, for the test's cases. It
// reads a file again only when its name, size or time changed, so each case has a name of its own.
class AlsaConfiguration : public testing::Test {
protected:
    void use(const char* contents) {
        static int configurations = 0;
        path = scratchPath("alsa.conf.") + std::to_string(++configurations);
        std::ofstream(path) << contents;
        setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    }
    void TearDown() override {
        if (previous) {
            setenv("ALSA_CONFIG_PATH", previous->c_str(), 1);
        } else {
            unsetenv("ALSA_CONFIG_PATH");
        }
        unlink(path.c_str());
    }

    std::string path;
    std::optional<std::string> previous =
        std::getenv("ALSA_CONFIG_PATH")
            ? std::optional<std::string>(std::getenv("ALSA_CONFIG_PATH"))
            : std::nullopt;
};

// What a handler of the test's thread received, as a host's own would.
std::string handledByTheThread;
void handleOnTheThread(const char*, int, const char*, int, const char* format, va_list arguments) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    handledByTheThread += text;
}

TEST_F(AlsaConfiguration, NoSequencerIsNoProblemAndPrintsNothing) {
    use("");
    testing::internal::CaptureStderr();
    const AlsaSequencerCheck check = checkAlsaSequencer();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(check.opens);
    EXPECT_EQ(check.problem, "");
}

TEST_F(AlsaConfiguration, BrokenSequencerIsAProblemInAlsasWordsAndPrintsNothing) {
    use("seq.default { type vorbelnosuch }\n");
    testing::internal::CaptureStderr();
    const AlsaSequencerCheck check = checkAlsaSequencer();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(check.opens);
    EXPECT_NE(check.problem.find("_snd_seq_vorbelnosuch_open"), std::string::npos) << check.problem;
}

// The check borrows the thread's handler and gives it back; the process-wide one it never touches.
TEST_F(AlsaConfiguration, HandlersOfTheThreadAndTheProcessStayTheHosts) {
    const snd_lib_error_handler_t processHandler = snd_lib_error;
    handledByTheThread.clear();
    const snd_local_error_handler_t before = snd_lib_error_set_local(&handleOnTheThread);

    use("seq.default { type vorbelnosuch }\n");
    checkAlsaSequencer();
    EXPECT_EQ(handledByTheThread, "");
    EXPECT_EQ(snd_lib_error, processHandler);

    snd_seq_t* sequencer = nullptr;
    EXPECT_LT(snd_seq_open(&sequencer, "vorbel-no-such-sequencer", SND_SEQ_OPEN_DUPLEX, 0), 0);
    EXPECT_NE(handledByTheThread.find("vorbel-no-such-sequencer"), std::string::npos);
    snd_lib_error_set_local(before);
}

} // namespace
