/*
 * Builds the about window's labels in code, then the skinned background and three buttons, and
 * skins the window lazily before its first modal show. The labels ignore the mouse, so presses
 * pass to what lies beneath. Label1 and Label5 carry the same title one pixel apart. The white one
 * is created first and so lies under the text-coloured one.
 */
#include "gui/windows/aboutwindow.h"

#include "core/folders.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/timage.h"
#include "gui/errorreport.h"
#include "gui/links.h"
#include "gui/seam.h"
#include "gui/skin/formparts.h"
#include "gui/skin/skin.h"

#include <QLabel>

namespace orvo {

namespace {

// Each label gets its own Tahoma font at a pixel height and a WindowText colour, set through its
// palette.
QLabel *MakeLabel(QWidget *parent, const char *name, QRect geometry, int pixelHeight, bool bold,
                  QColor colour) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    QFont font("Tahoma");
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

TAboutWindow::TAboutWindow(QWidget *owner, const ProgramContext &program)
    : TForm(owner), m_program(program) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName("AboutWindow");
    setWindowTitle("About Orvo Video Converter");
    setClientSize(392, 216);
    setClosesOnEscape(true);
    QFont font("Tahoma");
    font.setPixelSize(11);
    setFont(font);
    // The form's text colour, read once after its font is set, colours every label but the white
    // Label1.
    const QColor text = palette().color(QPalette::WindowText);
    Label1 = own(MakeLabel(this, "Label1", {38, 55, 247, 24}, 20, true, Qt::white));
    Label5 = own(MakeLabel(this, "Label5", {37, 54, 247, 24}, 20, true, text));
    Label2 = own(MakeLabel(this, "Label2", {184, 88, 88, 13}, 11, false, text));
    Label3 = own(MakeLabel(this, "Label3", {24, 176, 100, 16}, 13, true, text));
    Label3->setText("Orvo Software");
    Label3->adjustSize();
    Label2->setText(program.g_s_Version);
    Label2->adjustSize();
    Label5->setText("Orvo PSP Converter 2.0");
    // Label1 copies Label5's text so both layers always read the same.
    Label1->setText(Label5->text());
    // The stand-in for Tahoma runs wider than the design's boxes.
    Label5->adjustSize();
    Label1->adjustSize();
    centreOnScreen();
    // FormCreate runs after the labels exist, so its controls are created later and stack above
    // them.
    FormCreate();
}

// The four controls are deleted here, while the object is still a TAboutWindow, before the TForm
// destructor runs; a pointer still null is skipped by delete.
TAboutWindow::~TAboutWindow() {
    // FormDestroy: the four controls made at creation go first.
    qDeleteAll(QList<QWidget *>{Img_Background, TB_Home, TB_Contact, TB_Close});
}

void TAboutWindow::FormCreate() {
    Img_Background = CreateBackground(*this);
    TB_Home = CreateButton(*this, "TB_Home");
    TB_Contact = CreateButton(*this, "TB_Contact");
    TB_Close = CreateButton(*this, "TB_Close");
    connect(TB_Home, &TImageButton::clicked, this, [] { OpenHomePage(); });
    connect(TB_Contact, &TImageButton::clicked, this, [] { SendSupportMail(QString()); });
    // Close goes through close(), so the form's closeEvent handling applies as it does for Escape.
    connect(TB_Close, &TImageButton::clicked, this, [this] { close(); });
}

void TAboutWindow::ShowModal() {
    // The flag limits skinning to the first showing; later calls show the window as already
    // skinned.
    if (!m_skinned) {
        SkinForm(*this, m_program.path_Skin);
        m_skinned = true;
    }
    seam().showModal(this);
}

} // namespace orvo
