#pragma once
// The about window: product title, version, company line and three
// buttons (web site, support mail, close). Built and skinned once, at the
// first "About" command, and shown modally each time.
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
};

extern TAboutWindow *AboutWindow;

// Creates and skins the window on first use, then shows it modally.
void ShowAboutWindow(QWidget *owner, const ProgramContext &program);
// Destroys the window if it exists; AboutWindow is empty afterwards.
void DestroyAboutWindow();

} // namespace orvo
