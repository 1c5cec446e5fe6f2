/*
 * Gives each test a program folder of its own and points the process-wide ProgramContext at it.
 * Each makeProgramFolder call makes root/program<n>/ with a fresh n, copies the engine in, and
 * symlinks the checker and, when asked, the skin. It then runs InitPaths on program(), so the
 * folder made last is the one in force. Any copy or link that fails ends the process through
 * qFatal.
 */
#include "support/programfolder.h"

#include "core/folders.h"

#include <QDir>
#include <QFile>

namespace orvo::test {

ProgramContext &program() {
    static ProgramContext context;
    return context;
}

QString builtEngine() {
    return QString(ORVO_PROGRAM_DIR) + "/libEncoder.so";
}

void usePrivateHome(const QString &home) {
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/state").toUtf8());
}

QString builtChecker() {
    return QString(ORVO_PROGRAM_DIR) + "/orvocheck";
}

QString scriptedChecker() {
    return QString(ORVO_TEST_DIR) + "/engines/scripted/orvocheck";
}

QString makeProgramFolder(const QString &root, const QString &engineFile, bool withSkin,
                          const QString &checkerFile) {
    // Counts calls in this process: the first folder is program1 and the next program2, even under
    // another root.
    static int serial = 0;
    const QString folder = root + QString("/program%1/").arg(++serial);
    QDir().mkpath(folder);
    if (!QFile::copy(engineFile, folder + "libEncoder.so"))
        qFatal("cannot copy %s", qPrintable(engineFile));
    const QString checker = checkerFile.isEmpty() ? builtChecker() : checkerFile;
    if (!QFile::link(checker, folder + "orvocheck"))
        qFatal("cannot link %s", qPrintable(checker));
    if (withSkin && !QFile::link(QString(ORVO_PROGRAM_DIR) + "/Skin", folder + "Skin"))
        qFatal("cannot link the default skin into %s", qPrintable(folder));
    InitPaths(program(), folder);
    return folder;
}

} // namespace orvo::test
