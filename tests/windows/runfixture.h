#pragma once
// The windows of a conversion run, made the way start-up makes them: a
// program folder of its own holding an engine, the main window that loads
// it, then the progress window.
#include "core/folders.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/imageitem.h"
#include "gui/controls/listpanel.h"
#include "gui/windows/conversionrun.h"
#include "gui/windows/mainwindow.h"
#include "gui/windows/progresswindow.h"
#include "platform/windowmessage.h"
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
inline void waitForTheEnd() {
    QTRY_VERIFY_WITH_TIMEOUT(!MainWindow->queue().converting(), 180000);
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

// The two windows on the "psp" family with the given profile texts,
// followed by "Add my profile...", the first one selected; output into
// outputFolder.
inline RunWindows makeRunWindows(const QString &root, const QString &engineFile,
                                 const QString &outputFolder,
                                 const QStringList &profiles = {kProfile320}) {
    test::makeProgramFolder(root, engineFile);
    RunWindows w;
    w.main = std::make_unique<TMainWindow>(test::program());
    TMainWindow &main = *w.main;
    if (!main.TP_ImageList)
        main.TP_ImageList = new TListPanel(&main);
    if (!main.ComboBox_OutputSetting)
        main.ComboBox_OutputSetting = new QComboBox(&main);
    if (!main.TB_AS_Keep)
        main.TB_AS_Keep = new TCheckImageButton(&main);
    main.ComboBox_OutputSetting->clear();
    main.ComboBox_OutputSetting->addItems(profiles);
    main.ComboBox_OutputSetting->addItem(QString::fromUtf8(kAddMyProfile));
    main.ComboBox_OutputSetting->setCurrentIndex(0);
    main.deviceFamily = 1;
    main.outputExtension = ".MP4";
    main.outputFormat = "psp";
    main.TB_AS_Keep->SetChecked(false);
    test::program().path_Work = outputFolder;
    w.progress = std::make_unique<TProgressWindow>(test::program(), main.queue());
    ConnectRun(*w.progress);
    return w;
}

// Appends a clip record as the list would after probing it.
inline Image_Item *addClip(TMainWindow &main, const QString &path, int32_t duration, int32_t width,
                           int32_t height, int32_t start = -1, int32_t stop = -1) {
    const QByteArray utf8 = path.toUtf8();
    ClipInfo info{};
    info.path = utf8.constData();
    info.duration = duration;
    info.video_format = "h264";
    info.audio_format = "aac";
    info.width = width;
    info.height = height;
    QImage thumbnail(80, 60, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkBlue);
    auto *entry = new Image_Item(main.TP_ImageList);
    if (!entry->SetClipInfo(&info, thumbnail))
        qFatal("clip record refused");
    if (start >= 0 && !entry->SetPoints(start, stop))
        qFatal("clip range refused");
    main.TP_ImageList->AddItem(entry);
    return entry;
}

} // namespace orvo::test
