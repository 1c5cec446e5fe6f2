#pragma once
// The about window: product title, version, company line and three
// buttons (web site, support mail, close). Made by start-up with the other
// windows, skinned once at its first showing, shown modally each time.
#include "gui/tform.h"

class QLabel;

namespace orvo {

class TDynamicImageButton;
class TImage;
struct ProgramContext;

class TAboutWindow : public TForm {
    Q_OBJECT
public:
    TAboutWindow(QWidget *owner, const ProgramContext &program);
    ~TAboutWindow() override;

    // Skins the window at the first call (it is shown whatever the skin
    // says), then shows it modally.
    void ShowModal();

    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    TImage *Img_Background = nullptr;
    TDynamicImageButton *TB_Home = nullptr;
    TDynamicImageButton *TB_Contact = nullptr;
    TDynamicImageButton *TB_Close = nullptr;

private:
    void FormCreate();

    const ProgramContext &m_program;
    bool m_skinned = false;
};

} // namespace orvo
