/*
 * Saves and loads a run's state as INI text: WriteRunState builds a [Run] section and one [ClipN]
 * section per clip by hand, percent-encoding text values, and replaces the file through QSaveFile;
 * ReadRunState reads it back through IniFile, taking defaults for absent keys. ClearRunState
 * removes the file together with QSaveFile's leftover copies, and RunStateFile and RunPartsFolder
 * name where all of this lives.
 */
#include "core/runstate.h"

#include "core/fileops.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace orvo {

namespace {

const QString kRun = QStringLiteral("Run");

// Values are percent-encoded: a path may hold blanks at its ends, "=" or
// line breaks, none of which an INI line keeps.
QByteArray Encoded(const QString &text) {
    // Everything but unreserved characters and "/" becomes %XX, so each written value is plain
    // ASCII.
    return QUrl::toPercentEncoding(text, "/");
}

QString Decoded(const QString &text) {
    // toLatin1 loses nothing here, since an encoded value holds only ASCII.
    return QUrl::fromPercentEncoding(text.toLatin1());
}

QString ClipSection(int index) {
    // Sections count from 1: index 0 is "Clip1".
    return QStringLiteral("Clip%1").arg(index + 1);
}

} // namespace

int RunState::finishedCount() const {
    // Failed clips count too, since finished covers both outcomes.
    return int(std::count_if(clips.begin(), clips.end(),
                             [](const RunStateClip &clip) { return clip.finished; }));
}

QString RunStateFile() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require, and
    // ~/.local/state is used instead.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/OrvoConverter/run.ini");
}

QString RunPartsFolder(const QString &stateFile) {
    return QFileInfo(stateFile).absolutePath() + QStringLiteral("/parts");
}

bool WriteRunState(const QString &file, const RunState &state) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray text = "[Run]\n";
    const auto line = [&text](const char *key, const QByteArray &value) {
        text += key;
        text += '=';
        text += value;
        text += '\n';
    };
    line("Folder", Encoded(state.folder));
    line("Family", Encoded(state.family));
    line("Profile", Encoded(state.profile));
    line("KeepRatio", state.keepRatio ? "1" : "0");
    line("Mirror", state.mirror ? "1" : "0");
    line("Join", state.join ? "1" : "0");
    // Clips is the count ReadRunState loops over; sections past it are never read.
    line("Clips", QByteArray::number(state.clips.size()));
    line("Current", QByteArray::number(state.current));
    for (int i = 0; i < state.clips.size(); ++i) {
        const RunStateClip &clip = state.clips[i];
        text += '[' + ClipSection(i).toLatin1() + "]\n";
        line("Path", Encoded(clip.path));
        line("Subfolder", Encoded(clip.subfolder));
        line("Start", QByteArray::number(clip.start));
        line("Stop", QByteArray::number(clip.stop));
        line("Finished", clip.finished ? "1" : "0");
        line("Converted", clip.converted ? "1" : "0");
        line("Output", Encoded(clip.output));
        line("Destination", Encoded(clip.destination));
        line("Parts", Encoded(clip.parts));
    }
    QSaveFile out(file);
    // True only when every byte was written and the rename succeeded; without commit QSaveFile
    // discards its copy and the old file stays.
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

std::optional<RunState> ReadRunState(const QString &file) {
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    const IniFile ini(file);
    RunState state;
    state.folder = Decoded(ini.readString(kRun, "Folder", {}));
    state.family = Decoded(ini.readString(kRun, "Family", {}));
    state.profile = Decoded(ini.readString(kRun, "Profile", {}));
    state.keepRatio = ini.readInteger(kRun, "KeepRatio", 0) != 0;
    state.mirror = ini.readInteger(kRun, "Mirror", 0) != 0;
    state.join = ini.readInteger(kRun, "Join", 0) != 0;
    // Absent keys take the defaults given here: Current -1, other numbers 0, texts empty.
    state.current = ini.readInteger(kRun, "Current", -1);
    const int count = ini.readInteger(kRun, "Clips", 0);
    for (int i = 0; i < count; ++i) {
        const QString section = ClipSection(i);
        RunStateClip clip;
        clip.path = Decoded(ini.readString(section, "Path", {}));
        clip.subfolder = Decoded(ini.readString(section, "Subfolder", {}));
        clip.start = ini.readInteger(section, "Start", 0);
        clip.stop = ini.readInteger(section, "Stop", 0);
        clip.finished = ini.readInteger(section, "Finished", 0) != 0;
        clip.converted = ini.readInteger(section, "Converted", 0) != 0;
        clip.output = Decoded(ini.readString(section, "Output", {}));
        clip.destination = Decoded(ini.readString(section, "Destination", {}));
        clip.parts = Decoded(ini.readString(section, "Parts", {}));
        // A clip without a path is skipped, so state.clips can hold fewer entries than Clips says.
        if (!clip.path.isEmpty())
            state.clips.append(clip);
    }
    // Without an output folder, a profile or any clip there is nothing to take up.
    if (state.folder.isEmpty() || state.profile.isEmpty() || state.clips.isEmpty())
        return std::nullopt;
    return state;
}

void ClearRunState(const QString &file) {
    QFile::remove(file);
    // A writer killed between naming its new copy and renaming it over the
    // file leaves that copy ("run.ini.Ab12Cd") for good; the caller holds
    // the run's lock, so no living writer is half-way.
    const QFileInfo info(file);
    // escape makes the dots of the file name literal, and the anchored pattern matches only the
    // whole name plus "." and six letters or digits.
    RemoveFilesNamed(info.absolutePath(), QRegularExpression(QRegularExpression::anchoredPattern(
                                              QRegularExpression::escape(info.fileName()) +
                                              QStringLiteral("\\.[A-Za-z0-9]{6}"))));
}

} // namespace orvo
