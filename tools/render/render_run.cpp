#include "render/render_run.h"

#include "render/audio_input.h"
#include "render/event_dump.h"
#include "render/options.h"
#include "render/parameter_list.h"
#include "render/parameter_settings.h"
#include "render/plot_recorder.h"
#include "render/plugin_locator.h"
#include "render/plugin_session.h"
#include "render/progress_bar.h"
#include "render/render_error.h"
#include "render/render_summary.h"
#include "render/safe_output_file.h"
#include "render/session_settings.h"
#include "render/smf_writer.h"
#include "render/svg_plot.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace vorbel::render {

namespace {

// The rate the plug-in is set to when --list runs without an input.
constexpr int kListingSampleRate = 44100;

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int) {
    stopRequested = 1;
}

void stopOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, requestStop);
    }
    // A closed pipe on standard output shows as a write error, which ends the run cleanly.
    std::signal(SIGPIPE, SIG_IGN);
}

void checkStandardOutput() {
    if (std::ferror(stdout) != 0) {
        throw RenderError(std::string("standard output: cannot be written (") +
                          std::strerror(errno) + "); nothing was written");
    }
}

void renderInput(AudioInput& input, PluginSession& session, int blockSize, PlotRecorder* plot) {
    const double seconds = static_cast<double>(input.frames()) / input.sampleRate();
    ProgressBar progress(stderr, input.frames(),
                         wantsProgressBar(isatty(STDERR_FILENO) != 0, seconds));
    std::vector<float> chunk(AudioInput::kReadFrames);
    const auto block = static_cast<size_t>(blockSize);
    while (const size_t got = input.read(chunk)) {
        for (size_t start = 0; start < got; start += block) {
            session.process(std::span<float>(chunk.data() + start, std::min(block, got - start)));
        }
        if (plot != nullptr) {
            plot->addAudio(std::span<const float>(chunk.data(), got));
        }
        progress.update(session.framesProcessed());
        if (stopRequested != 0) {
            throw RenderError("interrupted; nothing was written", kInterruptedStatus);
        }
        checkStandardOutput();
    }
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The files asked for, refused or created (as temporary files) before any work is done.
struct Outputs {
    explicit Outputs(const RenderOptions& options) {
        if (!options.output.empty()) {
            refuseAsOutput(options.input, options.output);
            midi.emplace(options.output);
        }
        if (!options.plot.empty()) {
            refuseAsOutput(options.input, options.plot);
            plot.emplace(options.plot);
        }
    }

    // Both complete, or neither under its name.
    std::vector<std::string> publish() {
        std::vector<SafeOutputFile*> files;
        for (std::optional<SafeOutputFile>* output : {&midi, &plot}) {
            if (*output) {
                files.push_back(&**output);
            }
        }
        for (SafeOutputFile* file : files) {
            file->finishWriting();
        }
        std::vector<std::string> written;
        for (SafeOutputFile* file : files) {
            file->publish();
            written.push_back(file->path());
        }
        return written;
    }

    std::optional<SafeOutputFile> midi;
    std::optional<SafeOutputFile> plot;
};

// Everything the messages go to, as the options ask.
struct Sinks {
    Sinks(const RenderOptions& options, const Outputs& outputs, int sampleRate) {
        if (outputs.midi) {
            midi.emplace(outputs.midi->file(), sampleRate, fileName(options.input));
            all.attach(*midi);
        }
        if (options.dump) {
            dump.emplace(stdout, sampleRate);
            all.attach(*dump);
        }
        if (outputs.plot) {
            plot.emplace();
            all.attach(*plot);
        }
        all.attach(summary);
    }
    Sinks(const Sinks&) = delete;
    Sinks& operator=(const Sinks&) = delete;

    MessageFanOut all;
    std::optional<SmfWriter> midi;
    std::optional<EventDump> dump;
    std::optional<PlotRecorder> plot;
    RenderSummary summary;
};

void printList(const PluginSession& session, int sampleRate, bool withInput) {
    std::printf("program %s at %d Hz%s\n", programText(session).c_str(), sampleRate,
                withInput ? "" : " (no input given)");
    printParameterList(stdout, session);
}

int run(std::span<const std::string> args, const std::filesystem::path& executable) {
    const RenderOptions options = parseOptions(args);
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    stopOnSignals();
    std::optional<AudioInput> input;
    if (!options.input.empty()) {
        input.emplace(options.input, options.channel);
    }
    Outputs outputs(options);

    PluginSession session(options.plugin.empty() ? findPluginNextTo(executable) : options.plugin);
    const int sampleRate = input ? input->sampleRate() : kListingSampleRate;
    session.setSampleRate(sampleRate);
    session.setBlockSize(options.blockSize);
    const std::vector<int> applied = applySettings(session, options);
    Sinks sinks(options, outputs, sampleRate);
    session.start(sinks.all);

    const bool renders = outputs.midi || outputs.plot || options.dump;
    if (options.list) {
        printList(session, sampleRate, input.has_value());
        if (!renders) {
            checkStandardOutput();
            return 0;
        }
        std::printf("\n");
    }

    renderInput(*input, session, options.blockSize, sinks.plot ? &*sinks.plot : nullptr);
    RunFacts facts;
    facts.settings = settingTexts(session, applied);
    facts.program = programText(session);
    session.close();
    sinks.all.finish(session.framesProcessed());
    checkStandardOutput();
    if (sinks.plot) {
        const std::string settings =
            facts.settings.empty() ? "" : "; " + joinedTexts(facts.settings);
        writeSvg(outputs.plot->file(), *sinks.plot,
                 {"vorbel-render: " + fileName(options.input),
                  "program " + facts.program + settings, sampleRate});
    }
    facts.written = outputs.publish();

    facts.input = options.input;
    facts.sampleRate = sampleRate;
    facts.channelHeard = input->channelHeard();
    facts.frames = session.framesProcessed();
    facts.blockSize = options.blockSize;
    facts.plugin = session.libraryPath();
    facts.messagesBeforeAudio = session.messagesBeforeAudio();
    sinks.summary.print(stdout, facts);
    return 0;
}

} // namespace

int runRender(std::span<const std::string> args, const std::filesystem::path& executable) {
    try {
        return run(args, executable);
    } catch (const RenderError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "vorbel-render: %s\n", error.what());
        return error.exitStatus();
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "vorbel-render: %s\n", error.what());
        return kFailureStatus;
    }
}

} // namespace vorbel::render
