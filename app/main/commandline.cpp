/*
 * Runs the program without a window, dispatching on the first argument after the program name:
 * help, profile listing, resume, or convert and dry-run. ConvertCommand resolves one profile and
 * the output folder, then loads the engine binding. It builds the engine, clip list, queue and run
 * recorder, turns the named files into clips through a ClipAdder, then plans the run or starts it.
 * FollowRun spins a local event loop, printing progress and outcome lines from the queue's signals
 * until runFinished, and turns the counts into the exit code. Every return after the binding loads
 * unloads it.
 */
#include "main/commandline.h"

#include "core/catalogue.h"
#include "core/clipadder.h"
#include "core/clipcheck.h"
#include "core/cliplist.h"
#include "core/conversionqueue.h"
#include "core/engine.h"
#include "core/enginebinding.h"
#include "core/folders.h"
#include "core/folderscan.h"
#include "core/profiletext.h"
#include "core/programcontext.h"
#include "core/runmath.h"
#include "core/runrecorder.h"
#include "main/commandoutput.h"
#include "main/commandplan.h"
#include "platform/termsignal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace orvo {

namespace {

// Printed to stdout for --help, and to stderr after each problem that BadUsage reports.
const char *const kUsage =
    "Usage:\n"
    "  OrvoConverter [FILE...]\n"
    "      opens the converter's window and adds the files to its clip list.\n"
    "  OrvoConverter --list-profiles\n"
    "      prints every output profile, one a line:\n"
    "        family<TAB>profile name<TAB>video codec<TAB>container\n"
    "  OrvoConverter --convert --profile NAME --output DIR [--keep-ratio] [--mirror]\n"
    "                [--join] FILE|FOLDER...\n"
    "      converts the files one after another with the profile of that name\n"
    "      (as listed; FAMILY/NAME where several families have one of that name)\n"
    "      into the folder DIR, made when missing. A folder stands for the videos\n"
    "      under it, on all levels, by name; its other files are passed over.\n"
    "      A name already taken gets a number (clip.mp4, clip1.mp4, ...): no file\n"
    "      is ever overwritten. --mirror writes the videos of a folder into the\n"
    "      same sub-folders under DIR (FOLDER's own name first), made as needed.\n"
    "      --keep-ratio pads the picture to keep its shape in the profiles of\n"
    "      fixed size. --join makes one output of all the files, in the order\n"
    "      given, named after the first (the same rules: never overwriting);\n"
    "      clips of other sizes, rates or sound are fitted to the output's. No\n"
    "      file is joined when one cannot be added. No window opens and no\n"
    "      display is needed. Streams that already meet the profile are copied,\n"
    "      not encoded again. Every file written is read back and decoded whole\n"
    "      by orvocheck (beside the engine) while the next file converts. Prints\n"
    "      a progress line a second,\n"
    "        progress<TAB>CLIP/CLIPS<TAB>CLIP PERCENT<TAB>RUN PERCENT<TAB>FILE\n"
    "      and one outcome line per file:\n"
    "        converted<TAB>FILE<TAB>OUTPUT[<TAB>NOTE]\n"
    "        copied<TAB>FILE<TAB>OUTPUT[<TAB>NOTE]      (the picture was copied)\n"
    "        not verified: REASON<TAB>FILE<TAB>OUTPUT  (written, kept, but the\n"
    "                                                 check found it wanting)\n"
    "        failed: REASON<TAB>FILE\n"
    "        stopped<TAB>FILE\n"
    "      Ctrl-C stops the clip being converted and ends the run; a stopped\n"
    "      clip leaves no file behind. SIGTERM or SIGHUP leave the run for\n"
    "      --resume. A run does not start when its output folder is on FAT32\n"
    "      and an output is predicted at 4 GiB or more; one predicted larger\n"
    "      than the free space starts with a warning.\n"
    "  OrvoConverter --dry-run --profile NAME --output DIR [--keep-ratio] [--join]\n"
    "                FILE|FOLDER...\n"
    "      (or --convert --dry-run ...) writes nothing: the engine plans each file\n"
    "      (a join: its one output, named after its first file) and the run\n"
    "      prints, one line per output and then the sum of them,\n"
    "        predicted<TAB>BYTES<TAB>copy|encode<TAB>FILE\n"
    "        failed: REASON<TAB>FILE\n"
    "        total<TAB>BYTES\n"
    "      (copy: the picture would be copied).\n"
    "  OrvoConverter --resume\n"
    "      takes up the last run of this user that did not end: one that a\n"
    "      crash, a kill, a power cut, SIGTERM or SIGHUP interrupted (a run of\n"
    "      the window or of --convert). Finished files are not converted again,\n"
    "      the one in progress goes on from its last finished key-frame part\n"
    "      where it converts in parts, else starts over; a join is made again\n"
    "      whole. Exits 2 when there is no such run.\n"
    "  OrvoConverter --help\n"
    "      prints this text.\n"
    "Exit codes: 0 when every file converted or copied and verified (planned,\n"
    "with --dry-run), 1 when a file failed, was refused, was not verified or\n"
    "the run was stopped, 2 on bad arguments.\n";

// Prefixes the problem with the program name, prints the whole usage after it to stderr, and
// returns kCommandBadUsage.
int BadUsage(const QString &problem) {
    Print(stderr, "OrvoConverter: " + problem);
    std::fputs(kUsage, stderr);
    return kCommandBadUsage;
}

// The family index and entry number locate the profile in the catalogue, so ConvertCommand can
// load it again. text is the raw entry and name is its cut name, the one users type.
struct ListedProfile {
    int family = 0;
    int number = 0;
    QString text;
    QString name;
    QString codec;
    QString container;
};

// Walks the family sections in index order and each numbered "Profile" entry in each. The codec
// comes from the modern part, else "mpeg4". A profile of a modern family that lacks its modern
// part shows "?" for both codec and container.
QList<ListedProfile> ListProfiles(const ProfileCatalogue &catalogue) {
    QList<ListedProfile> listed;
    for (int family = 0; family < kDeviceFamilyCount; ++family) {
        const QString section = CatalogueSection(family);
        for (const NumberedEntry &entry : catalogue.readNumberedEntries(section, "Profile")) {
            const OutputProfile profile =
                LoadOutputProfile(catalogue, family, entry.number, entry.text);
            ListedProfile item{family,
                               entry.number,
                               entry.text,
                               CutProfileText(entry.text).name,
                               profile.modern ? profile.modern->codec : QStringLiteral("mpeg4"),
                               profile.format()};
            if (DeviceFamilyAt(family)->modern && !profile.modern)
                item.codec = item.container = QStringLiteral("?"); // names no codec
            listed.append(item);
        }
    }
    return listed;
}

// The profiles called `wanted` ("NAME" or "FAMILY/NAME").
QList<ListedProfile> FindProfiles(const QList<ListedProfile> &listed, const QString &wanted) {
    // A bare name must match exactly, case included, while the qualified form ignores case. For a
    // profile named X in section S, "X", "S/X" and "s/x" match, but "x" does not.
    QList<ListedProfile> found;
    for (const ListedProfile &item : listed) {
        const QString qualified = CatalogueSection(item.family) + '/' + item.name;
        if (item.name == wanted || qualified.compare(wanted, Qt::CaseInsensitive) == 0)
            found.append(item);
    }
    return found;
}

struct ConvertArguments {
    QString profile; // NAME or FAMILY/NAME
    QString output;
    bool keepRatio = false;
    bool mirror = false;
    bool join = false;
    bool dryRun = false;
    QStringList files;
};

// The options after --convert; a problem text when they do not make a run.
std::optional<ConvertArguments> ReadConvertArguments(const QStringList &args, QString &problem) {
    // Words not starting with "--" are files, and every word after a lone "--" is a file, so a
    // file named "--join" can be passed after "--". A repeated --profile or --output keeps the
    // last value.
    ConvertArguments read;
    bool filesOnly = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args[i];
        if (filesOnly || !word.startsWith("--")) {
            read.files.append(word);
        } else if (word == "--") {
            filesOnly = true;
        } else if (word == "--keep-ratio") {
            read.keepRatio = true;
        } else if (word == "--mirror") {
            read.mirror = true;
        } else if (word == "--join") {
            read.join = true;
        } else if (word == "--dry-run") {
            read.dryRun = true;
        } else if (word == "--profile" || word == "--output") {
            if (i + 1 >= args.size()) {
                problem = word + " needs a value";
                return std::nullopt;
            }
            (word == "--profile" ? read.profile : read.output) = args[++i];
        } else {
            problem = "unknown option " + word;
            return std::nullopt;
        }
    }
    // Missing parts are checked in the order profile, output, files, and only the first missing
    // one is reported. problem must arrive empty, because it is tested again below.
    if (read.profile.isEmpty())
        problem = "--convert needs --profile NAME";
    else if (read.output.isEmpty())
        problem = "--convert needs --output DIR";
    else if (read.files.isEmpty())
        problem = "--convert needs at least one file";
    if (!problem.isEmpty())
        return std::nullopt;
    return read;
}

// The output folder as the run writes into it (ending in "/"), made when
// missing (one level, as in the window) unless make is false; empty when it
// cannot be had.
QString OutputFolder(const QString &given, bool make) {
    // A relative path resolves against the current folder and is cleaned, then gets a trailing
    // "/". For example, "out/../videos" run in /home/u gives "/home/u/videos/". mkdir makes one
    // level only, so a missing parent yields an empty result. With make false, the folder is
    // returned whether or not it exists.
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(given)) + '/';
    if (!make || QFileInfo(folder).isDir() || QDir().mkdir(folder))
        return folder;
    return {};
}

// One line per profile: family section, name, codec and container, joined by tabs.
int ListCommand(const ProgramContext &program) {
    for (const ListedProfile &item : ListProfiles(ProfileCatalogue(program)))
        Print(
            stdout,
            QStringList{CatalogueSection(item.family), item.name, item.codec, item.container}.join(
                '\t'));
    return kCommandDone;
}

// Prints the run's progress and outcome lines until it ends; its exit code:
// done when it wrote all its outputs. Clips of `finished` were written by
// the run before a resume.
int FollowRun(ConversionQueue &queue, const ClipList &clips, const QSet<quint64> &finished,
              int outputs) {
    // Reset on each clipStarted, so the ticker never shows the previous clip's last percent for
    // the new clip.
    int percent = 0;
    // Between a clip's start and end; the last clip's check may follow. The
    // run's start has started its first clip already.
    bool inClip = true;
    QObject::connect(&queue, &ConversionQueue::clipStarted, [&] {
        percent = 0;
        inClip = true;
    });
    // Connected before the printing handler below, and Qt calls direct connections in that order.
    // The ticker goes quiet between a clip's end and the next clip's start.
    QObject::connect(&queue, &ConversionQueue::clipFinished, [&] { inClip = false; });
    QObject::connect(&queue, &ConversionQueue::progress,
                     [&](int clipPercent, int) { percent = clipPercent; });
    QTimer ticker;
    ticker.setInterval(1000);
    // Fires each second but prints only inside a clip. The index is shown from 1: currentIndex 0
    // of 3 clips prints "1/3".
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!inClip)
            return;
        const ProgressFigures figures =
            ComputeProgress(percent, queue.currentIndex(), queue.clipCount(), 100, 100);
        Print(stdout,
              QStringList{"progress",
                          QString::number(queue.currentIndex() + 1) + '/' +
                              QString::number(queue.clipCount()),
                          QString::number(figures.clipPercent) + '%',
                          QString::number(figures.totalPercent) + '%', queue.request().SourcePath}
                  .join('\t'));
    });
    // A written clip's line waits for its check; its notes wait with it.
    QHash<QString, QString> notes;
    // Done and copied clips only stash their notes, keyed by the output path. Their line comes
    // when the check reports. Other outcomes print now: "stopped" once a stop was requested,
    // otherwise "failed" with the reason. A row with no record prints an empty source.
    QObject::connect(&queue, &ConversionQueue::clipFinished,
                     [&](int index, int outcome, const QString &reason) {
                         const ClipRecord *clip = clips.at(index);
                         const QString source = clip ? clip->path : QString();
                         if (outcome == ORVO_CLIP_DONE || outcome == ORVO_CLIP_COPIED)
                             notes.insert(queue.request().DestinationPath, ReasonNotes(reason));
                         else if (queue.stopRequested())
                             Print(stdout, "stopped\t" + source);
                         else
                             Print(stdout, "failed: " + OneLine(reason) + '\t' + source);
                     });
    QObject::connect(
        &queue, &ConversionQueue::clipChecked,
        [&](int index, ClipOutcome outcome, const QString &output, const QString &reason) {
            const ClipRecord *clip = clips.at(index);
            QStringList line{outcome == ClipOutcome::NotVerified
                                 ? "not verified: " + OneLine(reason)
                             : outcome == ClipOutcome::Copied ? QStringLiteral("copied")
                                                              : QStringLiteral("converted"),
                             clip ? clip->path : QString(), output};
            // take removes the note, so each note prints at most once. A not-verified line drops
            // its note, yet take still clears it from the map.
            const QString note = notes.take(output);
            if (outcome != ClipOutcome::NotVerified && !note.isEmpty())
                line << OneLine(note);
            Print(stdout, line.join('\t'));
        });
    // The ticker and all the handlers above run inside this loop, which quits on runFinished.
    QEventLoop loop;
    QObject::connect(&queue, &ConversionQueue::runFinished, &loop, &QEventLoop::quit);
    ticker.start();
    loop.exec();
    // Adds the clips finished before a resume whose outcome is Converted. For example, a resumed
    // run of 3 clips with 1 already written that converts the other 2 reaches 3, which equals its
    // 3 outputs.
    int written = queue.convertedClips();
    for (int row = 0; row < clips.count(); ++row)
        written += finished.contains(clips.at(row)->id) &&
                   clips.at(row)->outcome == ClipOutcome::Converted;
    // Done only when nothing was stopped, failed or left unverified, and every expected output was
    // written. A join expects exactly one output.
    const bool everyClip = !queue.stopRequested() && queue.failedClips().isEmpty() &&
                           queue.notVerifiedClips().isEmpty() && written == outputs;
    return everyClip ? kCommandDone : kCommandFailed;
}

// Converts the listed clips, or joins them all into one output, and
// follows the run; the exit code.
int ConvertClips(ConversionQueue &queue, ClipList &clips, const RunTarget &target, bool join,
                 const QSet<quint64> &finished) {
    // A join of fewer than two clips runs as an ordinary conversion. Only the ordinary start
    // receives the resumed clips' ids to pass over.
    if (!join || clips.count() < 2)
        return queue.start(target, finished) ? FollowRun(queue, clips, finished, clips.count())
                                             : kCommandFailed;
    return queue.startJoin(target, clips.rows()) ? FollowRun(queue, clips, finished, 1)
                                                 : kCommandFailed;
}

// A run taken up again (resumed set) or a new one.
int ConvertCommand(ProgramContext &program, const ConvertArguments &args,
                   const std::optional<RunState> &resumed = std::nullopt) {
    const ProfileCatalogue catalogue(program);
    const QList<ListedProfile> found = FindProfiles(ListProfiles(catalogue), args.profile);
    // Zero matches and several matches are both bad usage. Several are listed by their qualified
    // names, so the user can pick one.
    if (found.isEmpty())
        return BadUsage("no profile is called \"" + args.profile +
                        "\" (OrvoConverter --list-profiles lists them)");
    if (found.size() > 1) {
        QStringList names;
        for (const ListedProfile &item : found)
            names << CatalogueSection(item.family) + '/' + item.name;
        return BadUsage("several profiles are called \"" + args.profile + "\"; name one of " +
                        names.join(", "));
    }
    // A dry run makes no folder, so a folder that does not exist yet still plans.
    const QString folder = OutputFolder(args.output, !args.dryRun);
    if (folder.isEmpty())
        return BadUsage("the output folder " + args.output + " cannot be made");

    EngineBinding binding;
    // A binding that fails to load is a failed run, not bad usage.
    if (!binding.load(program.path_Library)) {
        Print(stderr, "OrvoConverter: " + QString::fromUtf8(kEngineLoadError));
        return kCommandFailed;
    }
    binding.init();
    int exitCode = kCommandFailed;
    {
        Engine engine(binding);
        ClipList clips;
        ConversionQueue queue(engine, clips);
        // The checker program is expected in the same folder as the engine library.
        queue.setCheckerProgram(program.path_Library + QLatin1String(kCheckerName));
        QString problem;
        const ListedProfile &chosen = found.first();
        const OutputProfile profile =
            LoadOutputProfile(catalogue, chosen.family, chosen.number, chosen.text, &problem);
        RunRecorder recorder(queue, clips);
        // Notices reach stderr only before the run has produced anything: while not converting,
        // with no clip converted or failed. Later notices are not printed.
        QObject::connect(&queue, &ConversionQueue::notice, [&](NoticeKind, const QString &text) {
            if (!queue.converting() && queue.convertedClips() == 0 && queue.failedClips().isEmpty())
                Print(stderr, "OrvoConverter: " + OneLine(text));
        });
        // A non-modern profile that fails without a problem text is reported as having no frame
        // size.
        if (!queue.applyProfile(profile, problem)) {
            if (!profile.modern && problem.isEmpty())
                Print(stderr,
                      "OrvoConverter: the profile \"" + chosen.name + "\" has no frame size");
            binding.unload();
            return kCommandFailed;
        }

        // Files become clips as in the window: probed, refused with a reason.
        // The clips keep their paths as given, made absolute.
        ClipAdder adder(binding, clips);
        bool refusedAny = false;
        QString current;
        // current is set before each addOne, so the handler knows the file being refused. A
        // leading "name: " is cut because the line already carries the path. For example, "a.mkv:
        // no video" for /v/a.mkv prints "failed: no video<TAB>/v/a.mkv".
        QObject::connect(&adder, &ClipAdder::refused, [&](const QStringList &reasons) {
            refusedAny = true;
            const QString name = QFileInfo(current).fileName();
            for (const QString &reason : reasons)
                Print(stdout, "failed: " +
                                  reason.mid(reason.startsWith(name + ": ") ? name.size() + 2 : 0) +
                                  '\t' + current);
        });
        // Set by any termination request. It also ends the adding loop and keeps both the plan and
        // the run from starting.
        bool interrupted = false;
        TerminationRequest endRequest;
        QObject::connect(&endRequest, &TerminationRequest::requested, [&](bool sessionEnd) {
            interrupted = true;
            // The session ends, not the user's wish to convert: the run
            // stays for --resume.
            if (sessionEnd)
                recorder.suspend();
            queue.stop();
        });
        QSet<quint64> finished;
        if (resumed) {
            // With no waiting run the recorder can take up, the resume is refused with the
            // bad-usage code.
            if (!recorder.waitingRun()) {
                Print(stderr, "OrvoConverter: the interrupted run is being converted already");
                binding.unload();
                return kCommandBadUsage;
            }
            // takeUp adds the recorded clips through the adder and returns the ids of those
            // already written.
            finished = recorder.takeUp(*resumed, adder);
            // Killed after its last clip was written: nothing is left to do.
            if (!finished.isEmpty() && finished.size() == clips.count()) {
                recorder.discard();
                binding.unload();
                return kCommandDone;
            }
        }
        QStringList named;
        // Names are made absolute before expansion, so the clips keep absolute paths. A resume
        // passes no files, and its clips come only from takeUp.
        for (const QString &file : args.files)
            named << QDir::cleanPath(QDir::current().absoluteFilePath(file));
        for (const ScannedFile &file : ExpandFolders(named, AddOrder::Name)) {
            if (interrupted)
                break;
            current = file.path;
            adder.addOne(file.path, file.subfolder, file.found);
            // Without this call, a termination request would be handled only after every file had
            // been probed.
            QCoreApplication::processEvents(); // a Ctrl-C between probes
        }

        // The section and profile name recorded here are what --resume rebuilds as
        // "family/profile". mirror is set apart from the braced fields.
        RunTarget target{folder,
                         profile.extension(),
                         profile.format(),
                         args.keepRatio,
                         CatalogueSection(chosen.family),
                         chosen.name};
        target.mirror = args.mirror;
        // A join with any refused file runs nothing. interrupted is reused so that both branches
        // below are skipped.
        if (args.join && refusedAny) {
            Print(stderr, "OrvoConverter: nothing joined, as a file could not be added");
            interrupted = true;
        }
        // When RoomForRun refuses, nothing starts and exitCode stays failed.
        if (!interrupted && args.dryRun)
            exitCode = PlanClips(engine, clips, queue, target, args.join, endRequest);
        else if (!interrupted && RoomForRun(engine, clips, queue, target, args.join)) {
            // A new run takes the place of one waiting to be taken up.
            if (!resumed && recorder.waitingRun())
                recorder.discard();
            exitCode = ConvertClips(queue, clips, target, args.join, finished);
        }
        // Any refused file makes the exit failed, even when every other file converted.
        if (refusedAny)
            exitCode = kCommandFailed;
    }
    // The block above ends first, so the engine, queue, recorder and adder are destroyed before
    // the binding unloads.
    binding.unload();
    return exitCode;
}

} // namespace

bool WantsCommandLine(const QStringList &arguments) {
    // Only the first argument decides. A first argument of "-h" does not select the command line
    // here, though RunCommandLine would accept it.
    return !arguments.isEmpty() && arguments.first().startsWith("--");
}

int RunCommandLine(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return kCommandDone;
    }
    ProgramContext program;
    // Paths are set before listing or converting because the catalogue and the engine library are
    // found through them. Help needs neither.
    InitPaths(program, QCoreApplication::applicationDirPath());
    if (command == "--list-profiles")
        return args.size() == 1 ? ListCommand(program)
                                : BadUsage("--list-profiles takes nothing after it");
    if (command == "--resume") {
        if (args.size() != 1)
            return BadUsage("--resume takes nothing after it");
        // The saved state rebuilds the convert options, with the profile qualified as
        // family/profile. The file list stays empty, so the argument check of --convert is
        // bypassed.
        const std::optional<RunState> state = ReadRunState(RunStateFile());
        if (!state) {
            Print(stderr, "OrvoConverter: there is no interrupted run to resume");
            return kCommandBadUsage;
        }
        ConvertArguments convert;
        convert.profile = state->family + '/' + state->profile;
        convert.output = state->folder;
        convert.keepRatio = state->keepRatio;
        convert.mirror = state->mirror;
        convert.join = state->join;
        return ConvertCommand(program, convert, state);
    }
    if (command == "--convert" || command == "--dry-run") {
        QString problem;
        std::optional<ConvertArguments> convert = ReadConvertArguments(args.mid(1), problem);
        if (!convert)
            return BadUsage(problem);
        // "--dry-run" alone and "--convert --dry-run" both end in a dry run.
        convert->dryRun = convert->dryRun || command == "--dry-run";
        return ConvertCommand(program, *convert);
    }
    return BadUsage("unknown option " + command);
}

} // namespace orvo
