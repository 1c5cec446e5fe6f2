#pragma once
// The main window: owns the engine binding, the clip list and the preview,
// and dispatches the numbered messages of the controls and libraries.
#include "engine/enginebinding.h"
#include "orvo/orvo_api.h"
#include "platform/tform.h"
#include "platform/windowmessage.h"
#include "shell/application.h"

#include <QString>
#include <cstdint>

namespace orvo {

class TMainWindow : public TForm {
    Q_OBJECT
public:
    explicit TMainWindow(QWidget *parent = nullptr);
    ~TMainWindow() override;

    // The start-up steps after the three forms exist; false at the first
    // step that fails.
    bool Initialise();

    EngineBinding &engine() { return m_engine; }
    WindowHandle *windowHandle() { return &m_handle; }
    ClipInfo &clipInfo() { return m_clipInfo; }

    bool adding() const { return m_adding; }
    int32_t snapshotNumber() const { return m_snapshotNumber; }
    void advanceSnapshotNumber() { ++m_snapshotNumber; }
    const QString &outputExtension() const { return m_outputExtension; }
    const QString &outputFormat() const { return m_outputFormat; }

protected:
    bool windowMessage(WindowMessageEvent &message) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();

    EngineBinding m_engine;
    PostingWindowHandle m_handle;
    ClipInfo m_clipInfo{};
    bool m_adding = false;
    int32_t m_snapshotNumber = 0;
    QString m_outputExtension;
    QString m_outputFormat;
    ExceptionHandler m_savedHandler;
};

extern TMainWindow *MainWindow;

} // namespace orvo
