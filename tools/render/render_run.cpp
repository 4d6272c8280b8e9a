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
#include "render/stop_request.h"
#include "render/svg_plot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace vorbel::render {

namespace {

// The rate the plug-in is set to when --list runs without an input.
constexpr int kListingSampleRate = 44100;

void stopIfAsked() {
    if (stopSignal() != 0) {
        throw RenderError("interrupted; nothing was written", kSignalStatusBase + stopSignal());
    }
}

// The error of what was written to out so far, 0 when all of it went out.
int writeError(std::FILE* out) {
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

RenderError standardOutputError(int error) {
    return RenderError(std::string("standard output: cannot be written (") + std::strerror(error) +
                       "); nothing was written");
}

// A --dump whose reader went away ends quietly; the files asked for are still made. Answers
// whether the rendering goes on.
bool dumpStillWanted(EventDump* dump, bool writesFiles) {
    if (dump == nullptr || dump->writeError() == 0) {
        return true;
    }
    if (!dump->readerStopped()) {
        throw standardOutputError(dump->writeError());
    }
    return writesFiles;
}

// Answers false when the run stopped early because nothing of it was wanted any more.
bool renderInput(AudioInput& input, PluginSession& session, int blockSize, PlotRecorder* plot,
                 EventDump* dump, bool writesFiles) {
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
        stopIfAsked();
        if (!dumpStillWanted(dump, writesFiles)) {
            return false;
        }
    }
    // A stop request ends a stream early, which reads like its end.
    stopIfAsked();
    return true;
}

std::string fileName(const std::string& path) {
    return path == kStandardStream ? "standard input"
                                   : std::filesystem::path(path).filename().string();
}

// The files asked for, refused or created (as temporary files) before any work is done.
struct Outputs {
    explicit Outputs(const RenderOptions& options) {
        if (!options.output.empty()) {
            refuseAsOutput(options.input, options.output);
            midi.emplace(options.output, options.force);
        }
        if (!options.plot.empty()) {
            refuseAsOutput(options.input, options.plot);
            plot.emplace(options.plot, options.force);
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
        // Standard output cannot be taken back, so it goes first: when it fails, no file has
        // been replaced yet.
        std::stable_partition(files.begin(), files.end(), [](const SafeOutputFile* file) {
            return file->path() == kStandardStream;
        });
        for (SafeOutputFile* file : files) {
            file->finishWriting();
        }
        std::vector<std::string> written;
        for (SafeOutputFile* file : files) {
            file->publish();
            written.push_back(file->shownName());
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

void printList(std::FILE* out, const PluginSession& session, int sampleRate, bool withInput) {
    std::fprintf(out, "program %s at %d Hz%s\n", programText(session).c_str(), sampleRate,
                 withInput ? "" : " (no input given)");
    printParameterList(out, session);
}

// The title of the plot: the input, the channel heard, and what the plug-in sent.
std::string plotTitle(const std::string& input, const AudioInput& audio, const PlotRecorder& plot) {
    std::string title = "vorbel-render: " + fileName(input) + ", " + audio.channelHeard();
    if (const std::string sent = plot.valueName(); !sent.empty()) {
        title += ": " + sent;
    }
    return title;
}

int run(std::span<const std::string> args, const std::filesystem::path& executable) {
    const RenderOptions options = parseOptions(args);
    if (options.help || options.version) {
        std::fputs(options.help ? usageText().c_str() : (versionText() + "\n").c_str(), stdout);
        return 0;
    }
    stopOnSignals();
    if (options.output == kStandardStream && isatty(STDOUT_FILENO) != 0) {
        throw UsageError("-o -: standard output is a terminal; send the MIDI file into a pipe or "
                         "a file");
    }
    // Standard output carries a file, so everything else goes beside it.
    std::FILE* report =
        options.output == kStandardStream || options.plot == kStandardStream ? stderr : stdout;
    std::optional<AudioInput> input;
    if (!options.input.empty()) {
        input.emplace(options.input, options.channel);
    }
    Outputs outputs(options);

    PluginSession session(options.plugin.empty() ? findPluginNextTo(executable) : options.plugin);
    const int sampleRate = input ? input->sampleRate() : kListingSampleRate;
    session.setSampleRate(sampleRate);
    session.setBlockSize(options.blockSize);
    const std::vector<int> applied = applySettings(session, options, stderr);
    stopIfAsked();
    Sinks sinks(options, outputs, sampleRate);
    session.start(sinks.all);

    const bool renders = outputs.midi || outputs.plot || options.dump;
    if (options.list) {
        printList(report, session, sampleRate, input.has_value());
        if (!renders) {
            // A reader that took what it wanted (--list | head) is no failure.
            const int error = writeError(report);
            if (error != 0 && error != EPIPE) {
                throw standardOutputError(error);
            }
            return 0;
        }
        std::fprintf(report, "\n");
    }

    EventDump* dump = sinks.dump ? &*sinks.dump : nullptr;
    const bool writesFiles = outputs.midi || outputs.plot;
    if (!renderInput(*input, session, options.blockSize, sinks.plot ? &*sinks.plot : nullptr, dump,
                     writesFiles)) {
        return 0;
    }
    RunFacts facts;
    facts.settings = settingTexts(session, applied);
    facts.program = programText(session);
    session.close();
    sinks.all.finish(session.framesProcessed());
    if (dump != nullptr) {
        dump->flush();
        dumpStillWanted(dump, writesFiles);
    }
    if (sinks.plot) {
        const std::string settings =
            facts.settings.empty() ? "" : "; " + joinedTexts(facts.settings);
        writeSvg(outputs.plot->file(), *sinks.plot,
                 {plotTitle(options.input, *input, *sinks.plot),
                  "program " + facts.program + settings, sampleRate});
    }
    stopIfAsked();
    // What went to standard output must have arrived, or nothing is written; a reader that
    // stopped early is no failure.
    if (dump == nullptr || !dump->readerStopped()) {
        if (const int error = writeError(stdout); error != 0 && error != EPIPE) {
            throw standardOutputError(error);
        }
    }
    facts.written = outputs.publish();

    // The reader of the dump went away, and the summary would have followed it there.
    if (dump != nullptr && dump->readerStopped()) {
        return 0;
    }
    facts.input = input->shownName();
    facts.sampleRate = sampleRate;
    facts.channelHeard = input->channelHeard();
    facts.frames = session.framesProcessed();
    facts.blockSize = options.blockSize;
    facts.plugin = session.libraryPath();
    facts.messagesBeforeAudio = session.messagesBeforeAudio();
    sinks.summary.print(report, facts);
    return 0;
}

} // namespace

int runRender(std::span<const std::string> args, const std::filesystem::path& executable) {
    int status = kFailureStatus;
    std::string message;
    try {
        return run(args, executable);
    } catch (const RenderError& error) {
        status = error.exitStatus();
        message = error.what();
    } catch (const std::exception& error) {
        message = error.what();
    }
    // What fails after a stop request (a stream it ended, say) fails because of it.
    if (stopSignal() != 0) {
        status = kSignalStatusBase + stopSignal();
        message = "interrupted; nothing was written";
    }
    std::fflush(stdout);
    std::fprintf(stderr, "vorbel-render: %s\n", message.c_str());
    return status;
}

} // namespace vorbel::render
