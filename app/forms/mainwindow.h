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

class QComboBox;

namespace orvo {

class TCheckImageButton;
class TListPanel;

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
    // Controls and run state the other windows work with.
    TListPanel *TP_ImageList = nullptr;
    QComboBox *ComboBox_OutputSetting = nullptr;
    TCheckImageButton *TB_AS_Keep = nullptr;
    int32_t deviceFamily = 0;
    QString outputExtension; // with its dot, e.g. ".mp4"
    QString outputFormat;    // container name given to the engine
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    int32_t convertingClipIndex = 0;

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
    ExceptionHandler m_savedHandler;
};

extern TMainWindow *MainWindow;

} // namespace orvo
