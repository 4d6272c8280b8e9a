#include "render/render_run.h"

#include "render/audio_input.h"
#include "render/batch_run.h"
#include "render/event_dump.h"
#include "render/message_thinner.h"
#include "render/options.h"
#include "render/parameter_list.h"
#include "render/parameter_settings.h"
#include "render/plot_recorder.h"
#include "render/plugin_locator.h"
#include "render/plugin_session.h"
#include "render/presets.h"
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

// The error of what was written to out so far, 0 when all of it went out. Asked right after the
// writes, so that errno still holds their reason.
int writeError(std::FILE* out) {
    errno = 0;
    if (std::fflush(out) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return std::ferror(out) != 0 ? EIO : 0;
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
                 EventDump* dump, bool writesFiles, bool showProgress) {
    const double seconds = static_cast<double>(input.frames()) / input.sampleRate();
    ProgressBar progress(stderr, input.frames(),
                         showProgress && wantsProgressBar(isatty(STDERR_FILENO) != 0, seconds));
    const auto block = static_cast<size_t>(blockSize);
    for (std::span<float> piece = input.next(); !piece.empty(); piece = input.next()) {
        for (size_t start = 0; start < piece.size(); start += block) {
            session.process(piece.subspan(start, std::min(block, piece.size() - start)));
        }
        if (plot != nullptr) {
            plot->addAudio(piece);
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
    Outputs(const std::string& input, const std::string& midiPath, const std::string& plotPath,
            bool force) {
        if (!midiPath.empty()) {
            refuseAsOutput(input, midiPath);
            midi.emplace(midiPath, force);
        }
        if (!plotPath.empty()) {
            refuseAsOutput(input, plotPath);
            plot.emplace(plotPath, force);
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

// Everything the messages go to, as the options ask; with --thin they pass the thinner first,
// so that the dump and the summary show what the file holds.
struct Sinks {
    Sinks(const RenderOptions& options, const Outputs& outputs, int sampleRate,
          const std::string& input, bool detailed) {
        if (outputs.midi) {
            midi.emplace(outputs.midi->file(), sampleRate, fileName(input),
                         midiGridFor(options.tempo, options.ticksPerQuarter));
            all.attach(*midi);
        }
        if (detailed && options.dump) {
            dump.emplace(stdout, sampleRate);
            all.attach(*dump);
        }
        if (outputs.plot) {
            plot.emplace();
            all.attach(*plot);
        }
        all.attach(summary);
        if (options.thin) {
            thinner.emplace(all);
        }
    }
    Sinks(const Sinks&) = delete;
    Sinks& operator=(const Sinks&) = delete;

    MessageSink& entry() { return thinner ? static_cast<MessageSink&>(*thinner) : all; }

    MessageFanOut all;
    std::optional<SmfWriter> midi;
    std::optional<EventDump> dump;
    std::optional<PlotRecorder> plot;
    RenderSummary summary;
    std::optional<MessageThinner> thinner;
};

void printList(std::FILE* out, const PluginSession& session, int sampleRate, bool withInput) {
    std::fprintf(out, "program %s at %d Hz%s\n", programText(session).c_str(), sampleRate,
                 withInput ? "" : " (no input given)");
    printParameterList(out, session, sampleRate);
}

// The title of the plot: the input, the channel heard, and what the plug-in sent.
std::string plotTitle(const std::string& input, const AudioInput& audio, const PlotRecorder& plot) {
    std::string title = "vorbel-render: " + fileName(input) + ", " + audio.channelHeard();
    if (const std::string sent = plot.valueName(); !sent.empty()) {
        title += ": " + sent;
    }
    return title;
}

// A reader that took what it wanted (--list | head) is no failure.
void checkListWritten(std::FILE* report) {
    const int error = writeError(report);
    if (error != 0 && error != EPIPE) {
        throw standardOutputError(error);
    }
}

void makeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw RenderError(folder + ": the output folder cannot be made (" + error.message() + ")");
    }
}

struct Conversion {
    const RenderOptions& options;
    std::string plugin;
    // Where the summary and the list go: beside a MIDI file or plot on standard output.
    std::FILE* report;
};

// Converts one input into the files the options ask for. Only a detailed conversion (the one
// input of a run) dumps, lists, shows progress, warns about settings and prints the whole
// summary; a batch has checked the settings once before and prints one line a file itself.
ConvertedFile convert(const Conversion& conversion, const BatchFile& file, bool detailed) {
    const RenderOptions& options = conversion.options;
    AudioInput input(file.input, options.channel);
    Outputs outputs(file.input, file.output, detailed ? options.plot : std::string(),
                    options.force);
    PluginSession session(conversion.plugin);
    const int sampleRate = input.sampleRate();
    session.setSampleRate(sampleRate);
    session.setBlockSize(options.blockSize);
    const std::vector<int> applied = applySettings(session, options);
    stopIfAsked();
    Sinks sinks(options, outputs, sampleRate, file.input, detailed);
    session.start(sinks.entry());

    const bool renders = outputs.midi || outputs.plot || sinks.dump;
    if (detailed && options.list) {
        printList(conversion.report, session, sampleRate, true);
        if (!renders) {
            checkListWritten(conversion.report);
            return {};
        }
        std::fprintf(conversion.report, "\n");
        // A reader that took the list and went away still gets its files; what is written
        // there later fails anew, with its own reason.
        if (const int error = writeError(conversion.report); error == EPIPE) {
            std::clearerr(conversion.report);
        } else if (error != 0) {
            throw standardOutputError(error);
        }
    }

    EventDump* dump = sinks.dump ? &*sinks.dump : nullptr;
    const bool writesFiles = outputs.midi || outputs.plot;
    if (!renderInput(input, session, options.blockSize, sinks.plot ? &*sinks.plot : nullptr, dump,
                     writesFiles, detailed)) {
        return {};
    }
    RunFacts facts;
    facts.settings = settingTexts(session, applied);
    facts.program = programText(session);
    facts.preset = options.preset;
    session.close();
    sinks.entry().finish(session.framesProcessed());
    if (dump != nullptr) {
        dump->flush();
        dumpStillWanted(dump, writesFiles);
    }
    if (sinks.plot) {
        const std::string settings =
            facts.settings.empty() ? "" : "; " + joinedTexts(facts.settings);
        writeSvg(outputs.plot->file(), *sinks.plot,
                 {plotTitle(file.input, input, *sinks.plot), "program " + facts.program + settings,
                  sampleRate});
    }
    stopIfAsked();
    // What went to standard output must have arrived, or nothing is written; a reader that
    // stopped early is no failure. A batch writes there only its report, which is no reason to
    // keep a file.
    if (detailed && (dump == nullptr || !dump->readerStopped())) {
        if (const int error = writeError(stdout); error != 0 && error != EPIPE) {
            throw standardOutputError(error);
        }
    }
    facts.written = outputs.publish();

    const ConvertedFile converted{static_cast<double>(session.framesProcessed()) / sampleRate,
                                  sinks.summary.messagesInFile(),
                                  sinks.thinner ? sinks.thinner->dropped() : 0};
    // The reader of the dump went away, and the summary would have followed it there.
    if (!detailed || (dump != nullptr && dump->readerStopped())) {
        return converted;
    }
    facts.input = input.shownName();
    facts.sampleRate = sampleRate;
    facts.channelHeard = input.channelHeard();
    facts.frames = session.framesProcessed();
    facts.blockSize = options.blockSize;
    facts.plugin = session.libraryPath();
    facts.messagesBeforeAudio = session.messagesBeforeAudio();
    if (sinks.midi) {
        facts.grid = midiGridFor(options.tempo, options.ticksPerQuarter);
    }
    facts.thinned = options.thin;
    facts.dropped = converted.dropped;
    sinks.summary.print(conversion.report, facts);
    if (const int error = writeError(conversion.report); error != 0 && error != EPIPE) {
        throw RenderError(
            std::string(conversion.report == stdout ? "standard output" : "standard error") +
            ": the summary cannot be written (" + std::strerror(error) + ")" +
            (facts.written.empty()
                 ? std::string()
                 : "; " + joinedTexts(facts.written) + " " +
                       (facts.written.size() == 1 ? "was" : "were") + " written"));
    }
    return converted;
}

// An instance set as the options say, at the rate of no particular input.
std::unique_ptr<PluginSession> sessionWithSettings(const Conversion& conversion) {
    auto session = std::make_unique<PluginSession>(conversion.plugin);
    session->setSampleRate(kListingSampleRate);
    session->setBlockSize(conversion.options.blockSize);
    applySettings(*session, conversion.options);
    return session;
}

// Settings the plug-in does not have are the same mistake for every file, so a batch checks them
// once, before any worker starts.
void checkSettings(const Conversion& conversion) {
    sessionWithSettings(conversion);
}

int listOnly(const Conversion& conversion) {
    printList(conversion.report, *sessionWithSettings(conversion), kListingSampleRate, false);
    checkListWritten(conversion.report);
    return 0;
}

void printPresets(const std::filesystem::path& folder) {
    const std::vector<PresetInfo> presets = findPresets(folder);
    if (presets.empty()) {
        std::printf("no presets in %s\n", folder.string().c_str());
        return;
    }
    size_t width = 0;
    for (const PresetInfo& preset : presets) {
        width = std::max(width, preset.name.size());
    }
    std::printf("presets in %s (--preset NAME):\n", folder.string().c_str());
    for (const PresetInfo& preset : presets) {
        std::printf("  %-*s  %s\n", static_cast<int>(width), preset.name.c_str(),
                    preset.description.c_str());
    }
}

// The preset's settings come before the command line's own, which may change them again.
RenderOptions withPreset(const RenderOptions& options, const std::filesystem::path& executable) {
    RenderOptions effective = options;
    if (!options.preset.empty()) {
        PresetSettings preset = readPreset(options.preset, presetFolderFor(executable));
        effective.settings = std::move(preset.settings);
        effective.presetEffectId = preset.effectId;
        effective.settings.insert(effective.settings.end(), options.settings.begin(),
                                  options.settings.end());
    }
    return effective;
}

// The length of a file's audio, near enough to order a batch by; 0 when it cannot be read.
std::uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// -o, or NAME.mid beside the input (or in -d) unless only a plot, dump or list is asked for.
std::string singleOutput(const RenderOptions& options) {
    if (!options.output.empty()) {
        return options.output;
    }
    const bool asksForOthers = !options.plot.empty() || options.dump || options.list;
    return asksForOthers && options.outputFolder.empty()
               ? std::string()
               : defaultOutputFor(options.inputs.front(), options.outputFolder);
}

int run(std::span<const std::string> args, const std::filesystem::path& executable) {
    const RenderOptions parsed = parseOptions(args);
    if (parsed.help || parsed.version) {
        std::fputs(parsed.help ? usageText().c_str() : (versionText() + "\n").c_str(), stdout);
        return 0;
    }
    if (parsed.listPresets) {
        printPresets(presetFolderFor(executable));
        if (parsed.inputs.empty() && !parsed.list) {
            checkListWritten(stdout);
            return 0;
        }
    }
    const RenderOptions options = withPreset(parsed, executable);
    stopOnSignals();
    if (options.output == kStandardStream && isatty(STDOUT_FILENO) != 0) {
        throw UsageError("-o -: standard output is a terminal; send the MIDI file into a pipe or "
                         "a file");
    }
    // Standard output carries a file, so everything else goes beside it.
    std::FILE* report =
        options.output == kStandardStream || options.plot == kStandardStream ? stderr : stdout;
    const Conversion conversion{
        options, options.plugin.empty() ? findPluginNextTo(executable) : options.plugin, report};
    if (options.inputs.empty()) {
        return listOnly(conversion);
    }
    if (!options.outputFolder.empty()) {
        makeFolder(options.outputFolder);
    }
    if (options.inputs.size() == 1) {
        convert(conversion, {options.inputs.front(), singleOutput(options)}, true);
        return 0;
    }
    checkSettings(conversion);
    std::vector<BatchFile> files;
    for (const std::string& input : options.inputs) {
        files.push_back({input, defaultOutputFor(input, options.outputFolder)});
    }
    // The longest first, so that no long file is started last while the other workers idle.
    std::stable_sort(files.begin(), files.end(), [](const BatchFile& a, const BatchFile& b) {
        return sizeOf(a.input) > sizeOf(b.input);
    });
    return runBatch(
        files, options.jobs.value_or(availableCores()),
        [&](const BatchFile& file) { return convert(conversion, file, false); }, stdout, stderr);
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
