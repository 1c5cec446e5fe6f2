#pragma once
// The windows of a conversion run, made the way start-up makes them: a
// program folder of its own holding an engine, the main window that loads
// it, then the progress window, handed to the main window.
#include "core/folders.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"
#include "gui/windows/conversionrun.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/progresswindow.h"
#include "platform/windowmessage.h"
#include "support/cliprecords.h"
#include "support/programfolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <dlfcn.h>
#include <memory>

namespace orvo::test {

// A profile of 320 x 240 at 15 fps, 22.05 kHz stereo.
inline const QString kProfile320 = QStringLiteral(
    "Small : Video: 320x240, 300 kbps, 15 fps, Audio: 64 kbps, 22.05 khps, 2 Channels Stereo");

// The text of one of the progress window's labels ("<none>" when it has
// no label of that name).
inline QString label(const TProgressWindow &w, const char *name) {
    const auto *l = w.findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// Waits for the main window's run to end (a real engine's clips included).
inline void waitForTheEnd(TMainWindow &main) {
    QTRY_VERIFY_WITH_TIMEOUT(!main.queue().converting(), 180000);
}

struct RunWindows {
    std::unique_ptr<TMainWindow> main;
    std::unique_ptr<TProgressWindow> progress; // destroyed first

    // An entry of the engine the main window loaded.
    template <class Fn> Fn entry(const char *name) const {
        auto fn = reinterpret_cast<Fn>(dlsym(main->engine().handle, name));
        if (!fn)
            qFatal("the engine has no %s", name);
        return fn;
    }
};

// Chooses family in the device box as the user does.
inline void chooseFamily(TMainWindow &main, int family) {
    main.ComboBox_Device->setCurrentIndex(family);
    emit main.ComboBox_Device->activated(family);
}

// The two windows on the "psp" family with the given profile texts,
// followed by "Add my profile...", the first one selected; output into
// outputFolder. The program folder's checker is checkerFile (the build's
// orvocheck unless another is named).
inline RunWindows makeRunWindows(const QString &root, const QString &engineFile,
                                 const QString &outputFolder,
                                 const QStringList &profiles = {kProfile320},
                                 const QString &checkerFile = {}) {
    test::makeProgramFolder(root, engineFile, false, checkerFile);
    RunWindows w;
    w.main = std::make_unique<TMainWindow>(test::program());
    TMainWindow &main = *w.main;
    chooseFamily(main, 1);
    main.ComboBox_OutputSetting->clear();
    main.ComboBox_OutputSetting->addItems(profiles);
    main.ComboBox_OutputSetting->addItem(QString::fromUtf8(kAddMyProfile));
    main.ComboBox_OutputSetting->setCurrentIndex(0);
    main.TB_AS_Keep->SetChecked(false);
    test::program().path_Work = outputFolder;
    w.progress = std::make_unique<TProgressWindow>(test::program(), main.queue());
    ConnectRun(*w.progress, main);
    main.SetWindows({w.progress.get()});
    return w;
}

// Appends a clip record as the adding would after probing it, with the
// range [start, stop] when start is given; returns its row.
inline int addClip(TMainWindow &main, const QString &path, int32_t duration, int32_t width,
                   int32_t height, int32_t start = -1, int32_t stop = -1) {
    ClipList &clips = main.clips();
    clips.append(reportedClip(path, duration, width, height));
    const int row = clips.count() - 1;
    if (start >= 0 && !clips.setPoints(row, start, stop))
        qFatal("clip range refused");
    return row;
}

} // namespace orvo::test
