#pragma once
// What a conversion run must keep to be taken up again after the program
// died with it (a crash, kill -9, a power cut): the run's clips with their
// ranges, where and how it writes, which clips are finished and what they
// wrote. Kept in the user's state folder and replaced whole on each write
// (QSaveFile), so a reader finds either the old state or the new one, never
// half of one. Plain data and files, any thread.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvo {

struct RunStateClip {
    QString path;
    QString subfolder; // of a folder add, for a mirrored run
    int32_t start = 0; // the range, whole seconds as in the clip list
    int32_t stop = 0;
    bool finished = false;
    bool converted = false; // finished and written; false for a failed clip
    QString output;         // the written file of a converted clip
    // The name chosen for the clip in progress: a file there that was not
    // there when it started is its complete output (the engine gives the
    // name only to a complete file).
    QString destination;
    // Where the engine keeps the finished parts of the clip in progress.
    QString parts;
};

struct RunState {
    QString folder;  // the output folder, ending in "/"
    QString family;  // the device family's section name ("psp", "phone", ...)
    QString profile; // the profile's name within the family
    bool keepRatio = false;
    bool mirror = false; // clips go into their sub-folders of `folder`
    // The clips join into one output, named after the first (whose entry
    // holds its destination and outcome).
    bool join = false;
    QList<RunStateClip> clips;
    int current = -1; // the clip being converted, -1 between clips

    int finishedCount() const;
};

// $XDG_STATE_HOME/OrvoConverter/run.ini (~/.local/state without the variable).
QString RunStateFile();
// The folder beside a state file where the clip in progress keeps its
// finished picture parts.
QString RunPartsFolder(const QString &stateFile);

// Atomically replaces file with state (the folder is made when missing).
bool WriteRunState(const QString &file, const RunState &state);
// nullopt when there is no file or it holds no run.
std::optional<RunState> ReadRunState(const QString &file);
// Removes file and what writers killed while replacing it left beside it;
// only for the holder of the run's lock.
void ClearRunState(const QString &file);

} // namespace orvo
