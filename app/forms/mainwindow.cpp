/*
 * Builds the main window and registers it in the global MainWindow pointer for the other forms. It
 * ties the engine library to the window's lifetime. The constructor loads the engine, installs an
 * error handler, reads the settings and prepares the folders. The destructor saves the settings,
 * unloads the engine, puts back the previous handler and clears the snapshot folder. Closing the
 * window terminates the application and closes its companion window.
 */
#include "forms/mainwindow.h"

#include "platform/fpu.h"
#include "platform/seam.h"
#include "shell/errorreport.h"
#include "shell/fileops.h"
#include "shell/folders.h"
#include "shell/settings.h"

#include <QCloseEvent>

namespace orvo {

TMainWindow *MainWindow = nullptr;

TMainWindow::TMainWindow(QWidget *parent) : TForm(parent), m_handle(this) {
    MainWindow = this;
    setObjectName("MainWindow");
    setWindowTitle("MainWindow");
    setClientSize(792, 566);
    setAutoFillBackground(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);
    centreOnScreen();
    outputExtension.clear();
    outputFormat.clear();
    MaskFloatingPointExceptions();
    FormCreate();
}

TMainWindow::~TMainWindow() {
    FormDestroy();
    // Cleared only when it still points here, so another window's registration is left alone.
    if (MainWindow == this)
        MainWindow = nullptr;
}

void TMainWindow::FormCreate() {
    const bool loaded = m_engine.load(path_Program);
    // A failed load shows an error and asks the application to terminate, but construction goes
    // on, so DllInit is guarded by the same flag while settings and folders are still handled.
    if (!loaded) {
        seam().messageBox(this, BoxKind::Error, QString::fromUtf8(kEngineLoadError),
                          BoxButtons::Ok);
        Application()->terminate();
    }
    // No COM here: the platform needs no per-thread initialisation.
    if (loaded)
        m_engine.DllInit();

    // The previous handler is kept so FormDestroy can put it back.
    m_savedHandler = Application()->setExceptionHandler(ReportError);

    m_adding = false;
    m_snapshotNumber = 0;
    try {
        LoadSettings();
    } catch (const SettingsError &error) {
        Application()->handleException(QString::fromUtf8(error.what()));
    }
    PrepareFolders();
}

bool TMainWindow::Initialise() {
    g_s_Version = "2.0.0 Build on 20070315";
    QApplication::setApplicationDisplayName("Orvo PSP Converter");
    return true;
}

void TMainWindow::FormDestroy() {
    try {
        SaveSettings();
    } catch (const SettingsError &error) {
        Application()->handleException(QString::fromUtf8(error.what()));
    }
    m_engine.unload();
    // No COM to shut down on this platform.
    Application()->setExceptionHandler(m_savedHandler);
    ClearFolder(path_Snapshot, false);
}

bool TMainWindow::windowMessage(WindowMessageEvent &message) {
    switch (message.message) {
    // This message is swallowed: returning true marks it handled.
    case ORVO_WM_UNUSED_1155:
        return true;
    default:
        return false;
    }
}

void TMainWindow::showEvent(QShowEvent *event) {
    TForm::showEvent(event);
    if (companion())
        companion()->show();
}

void TMainWindow::closeEvent(QCloseEvent *event) {
    Application()->terminate();
    if (companion())
        companion()->close();
    event->accept();
}

} // namespace orvo
