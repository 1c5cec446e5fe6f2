/*
 * Builds and runs the main window. The constructor places the fixed preview panel and the two
 * drop-down lists. FormCreate then loads the engine library, creates the skinned controls, the
 * adding and thumbnail workers and the timers, and reads the settings. Initialise skins the
 * windows handed over by SetWindows and restores the family, profile and window place. Clip files
 * enter through AddClipFiles, which parks them in m_waitingFiles while an add is running or the
 * progress window is visible; Convert and Join both open that window modally. FormDestroy undoes
 * creation: workers first, then settings, controls, engine and preview.
 */
#include "gui/windows/mainwindow.h"

#include "core/catalogue.h"
#include "core/clipadder.h"
#include "core/clipcheck.h"
#include "core/devicefamily.h"
#include "core/fileops.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/thumbnailmaker.h"
#include "gui/controls/filedrop.h"
#include "gui/controls/fixprogress.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"
#include "gui/errorreport.h"
#include "gui/links.h"
#include "gui/preview/preview.h"
#include "gui/seam.h"
#include "gui/skin/captions.h"
#include "gui/skin/formparts.h"
#include "gui/skin/skin.h"
#include "gui/skin/trans.h"
#include "gui/windows/aboutwindow.h"
#include "gui/windows/profilewindow.h"
#include "gui/windows/progresswindow.h"
#include "platform/fpu.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orvo {

// Used both as the window title and, at the end of Initialise, as the application display name.
const char *const kProductName = "Orvo Video Converter";
// Always the last item of the profile list. OpenProgressWindow refuses a run when the current text
// equals its translation, and ComboBox_OutputSettingChange treats the last index as this item.
const char *const kAddMyProfile = QT_TRANSLATE_NOOP("orvo::TMainWindow", "Add my profile...");
const char *const kSelectProfileText =
    QT_TRANSLATE_NOOP("orvo::TMainWindow", "Please select a Output Porfiles!");
const char *const kJoinTooFewText =
    QT_TRANSLATE_NOOP("orvo::TMainWindow", "Select two or more clips in the list to join them.");
const char *const kFolderNotWritableText = QT_TRANSLATE_NOOP(
    "orvo::TMainWindow",
    "Can not write to the folder %1\nClips can not be added until it can be written.");
// The filter is written as "label|patterns" pairs and goes through QtFileFilter before it reaches
// the open dialog.
const char *const kOpenDialogFilter = QT_TRANSLATE_NOOP(
    "orvo::TMainWindow",
    "Support Media "
    "File|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|All File "
    "(*.*)|*.*");

// FormCreate runs last because CreateControls needs things built here first: it puts Img_VideoPic
// inside Panel_Preview and connects both combo boxes.
TMainWindow::TMainWindow(ProgramContext &program, QWidget *parent)
    : TForm(parent), m_program(program), m_handle(this) {
    setObjectName("MainWindow");
    // The window manager shows the title as it is when it is the
    // application's display name too (see Initialise).
    setWindowTitle(kProductName);
    setClientSize(792, 566);
    setAutoFillBackground(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);
    centreOnScreen();

    // The preview panel and the drop-down lists, at fixed places.
    Panel_Preview = own(new QWidget(this));
    Panel_Preview->setObjectName("Panel_Preview");
    Panel_Preview->setGeometry(421, 68, 300, 224);
    Panel_Preview->setAutoFillBackground(true);
    QPalette black = Panel_Preview->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel_Preview->setPalette(black);
    // The player draws into this panel's own native window.
    Panel_Preview->setAttribute(Qt::WA_NativeWindow);

    // The family box and the profile list share one look.
    const auto dropDown = [this](const char *name, int left, int width) {
        auto *box = own(new QComboBox(this));
        box->setObjectName(name);
        box->setEditable(false);
        // Both boxes sit on the same row, y 358, at their sizeHint height. The family box spans x
        // 24 to 184 and the profile list x 192 to 521, which leaves an 8 px gap.
        box->move(left, 358);
        box->resize(width, box->sizeHint().height());
        QFont tahoma("Tahoma");
        tahoma.setPointSize(8);
        box->setFont(tahoma);
        QPalette grey = box->palette();
        grey.setColor(QPalette::Base, QColor(0xA0, 0xA0, 0xA0));
        grey.setColor(QPalette::Button, QColor(0xA0, 0xA0, 0xA0));
        box->setPalette(grey);
        return box;
    };
    ComboBox_OutputSetting = dropDown("ComboBox_OutputSetting", 192, 329);
    ComboBox_Device = dropDown("ComboBox_Device", 24, 160);
    // Items are added in family order, so a combo index equals a family number. SelectFamily's
    // setCurrentIndex(family) and the activated(int) handler both rely on this.
    for (int family = 0; family < kDeviceFamilyCount; ++family)
        ComboBox_Device->addItem(FamilyLabel(family));

    // Masked before FormCreate, so the mask is already in place while the engine library loads and
    // initialises.
    MaskFloatingPointExceptions();
    FormCreate();
}

TMainWindow::~TMainWindow() {
    FormDestroy();
}

// Each pointer is a QPointer and becomes null once its window is destroyed. Every use therefore
// checks it first.
void TMainWindow::SetWindows(const Windows &windows) {
    m_progressWindow = windows.progress;
    m_profileWindow = windows.profile;
    m_aboutWindow = windows.about;
}

void TMainWindow::FormCreate() {
    // On a failed load an error box shows and the application is asked to terminate; init runs
    // only on a loaded engine. The checker path is set in either case.
    const bool loaded = m_engine.load(m_program.path_Library);
    if (!loaded) {
        seam().messageBox(this, BoxKind::Error, tr(kEngineLoadError), BoxButtons::Ok);
        Application()->terminate();
    }
    if (loaded)
        m_engine.init();
    m_queue.setCheckerProgram(m_program.path_Library + QLatin1String(kCheckerName));

    CreateControls();
    CreateCompanion(*this, "Main.png", m_program.path_Skin);

    // The previous handler is kept so FormDestroy can put it back.
    m_savedHandler = Application()->setExceptionHandler(
        [this](const QString &message) { ReportUnexpectedError(message); });
    // Both workers are parented to this window, but FormDestroy deletes them explicitly, before
    // the settings are saved and the engine is unloaded.
    m_adder = new ClipAdder(m_engine, m_clips, this);
    m_thumbnails = new ThumbnailMaker(m_engine, m_clips, this);
    connect(TP_ImageList, &TListPanel::thumbnailWanted, m_thumbnails, &ThumbnailMaker::want);
    connect(TP_ImageList, &TListPanel::addOrderChosen, this,
            [this](bool byDate) { RememberAddByDate(m_program, byDate); });
    // The folder of the last clip taken is where the open dialog starts.
    connect(m_adder, &ClipAdder::added, this, [this](int row) {
        RememberAddFolder(m_program, QFileInfo(m_clips.at(row)->path).absolutePath() + '/');
    });
    connect(m_adder, &ClipAdder::refused, this, [this](const QStringList &files) {
        seam().messageBox(this, BoxKind::Error, tr(kRefusedFilesText) + '\n' + files.join('\n'),
                          BoxButtons::Ok);
    });
    // A drag moves the window many times: its place is stored once it rests.
    m_placeTimer = new QTimer(this);
    // A single-shot 300 ms timer that moveEvent restarts on every move. Moves at 0, 100 and 200 ms
    // therefore store one place, at 500 ms.
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(300);
    connect(m_placeTimer, &QTimer::timeout, this, [this] { RememberMainPlace(m_program, pos()); });
    m_waitingTimer = new QTimer(this);
    // Repeats every 100 ms while files wait. AddWaitingFiles stops it only once they can be added.
    m_waitingTimer->setInterval(100);
    connect(m_waitingTimer, &QTimer::timeout, this, &TMainWindow::AddWaitingFiles);
    // activated is emitted only on user choice, not on setCurrentIndex. LoadProfileList,
    // SelectFamily and RestoreHabits can therefore set indexes without remembering anything or
    // opening the editor.
    connect(ComboBox_OutputSetting, &QComboBox::activated, this,
            &TMainWindow::ComboBox_OutputSettingChange);
    connect(ComboBox_Device, &QComboBox::activated, this, &TMainWindow::ComboBox_DeviceChange);

    m_snapshotNumber = 0;
    m_previewClip = QPersistentModelIndex();
    // A failed settings load goes to the exception handler installed above, and start-up continues
    // with the values m_program holds.
    try {
        LoadSettings(m_program);
    } catch (const SettingsError &error) {
        Application()->handleException(QString::fromUtf8(error.what()));
    }
    // Applied after LoadSettings so the list panel shows the stored add order.
    TP_ImageList->SetAddByDate(m_program.b_AddByDate);
    // Reported once: every clip would be refused without a word otherwise.
    QString unwritable;
    // PrepareFolders names an unwritable folder through the string; an empty string means none.
    PrepareFolders(m_program, &unwritable);
    if (!unwritable.isEmpty())
        seam().messageBox(this, BoxKind::Error, tr(kFolderNotWritableText).arg(unwritable),
                          BoxButtons::Ok);
}

// The order matters: TP_ImageList is made first because later button handlers and the tab order
// use it.
void TMainWindow::CreateControls() {
    const auto named = [](auto *control, const char *name) {
        control->setObjectName(name);
        return control;
    };
    const auto button = [this](const char *name, auto handler) {
        TDynamicImageButton *b = CreateButton(*this, name);
        connect(b, &TImageButton::clicked, this, handler);
        return b;
    };
    TP_ImageList = own(named(new TListPanel(this), "TP_ImageList"));
    TP_ImageList->setModel(&m_clips);
    connect(new FileDrop(TP_ImageList), &FileDrop::dropped, this, &TMainWindow::AddClipFiles);
    // The range is shown only when the reported clip is still selected; otherwise an invalid index
    // is passed, which clears the time-line and stops the preview.
    connect(TP_ImageList, &TListPanel::clipSelected, this, [this](const QModelIndex &clip) {
        ShowRange(clip.isValid() && TP_ImageList->Selected(clip.row()) ? clip : QModelIndex());
    });
    connect(TP_ImageList, &TListPanel::previewRequested, this, &TMainWindow::PreviewFirstSelected);
    connect(TP_ImageList, &TListPanel::joinRequested, this, &TMainWindow::JoinCommand);
    Img_Background = CreateBackground(*this);
    TB_Play = button("TB_Play", &TMainWindow::Play);
    TB_Stop = button("TB_Stop", &TMainWindow::StopPreview);
    TB_Pause = button("TB_Pause", &TMainWindow::Pause);
    TB_Next = button("TB_Next", [this] { SetPointHere(false); });
    TB_Previous = button("TB_Previous", [this] { SetPointHere(true); });
    TP_Progress = own(named(new TFixProgress(this), "TP_Progress"));
    connect(TP_Progress, &TFixProgress::positionChanged, this, &TMainWindow::ThumbMoved);
    connect(TP_Progress, &TFixProgress::rangeMarkReleased, this, &TMainWindow::RangeMarkReleased);
    // Close empties the list and then closes the window; closeEvent stops the preview and
    // terminates the application.
    TB_Close = button("TB_Close", [this] {
        TP_ImageList->ClearItems();
        close();
    });
    // Made without the button helper: its click goes to KeepRatioToggle, which flips the checked
    // state itself.
    TB_AS_Keep = own(named(new TCheckImageButton(this), "TB_AS_Keep"));
    connect(TB_AS_Keep, &TImageButton::clicked, this, &TMainWindow::KeepRatioToggle);
    TB_Min = button("TB_Min", [this] { showMinimized(); });
    TB_Help = button("TB_Help", &TMainWindow::HelpMenu);
    TB_AddFile = button("TB_AddFile", &TMainWindow::AddFiles);
    TB_DelFile = button("TB_DelFile", [this] { TP_ImageList->RemoveSelected(); });
    TB_Edit = button("TB_Edit", &TMainWindow::EditProfile);
    TB_Convert = button("TB_Convert", &TMainWindow::ConvertCommand);
    // Fills the whole preview panel and is lowered beneath its siblings there.
    Img_VideoPic = own(named(new TImage(Panel_Preview), "Img_VideoPic"));
    Img_VideoPic->setGeometry(0, 0, Panel_Preview->width(), Panel_Preview->height());
    Img_VideoPic->setCenter(true);
    Img_VideoPic->setEnabled(false);
    Img_VideoPic->lower();

    // Runs only while the preview plays, every 500 ms. The Space handler in ConnectKeys decides
    // between play and pause by whether this timer is active.
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(500);
    connect(m_pollTimer, &QTimer::timeout, this, &TMainWindow::PollTick);
    ConnectKeys();

    // Created after every control that ConnectPreview wires up.
    m_preview = new Preview(this);
    ConnectPreview();
}

void TMainWindow::ConnectKeys() {
    const auto key = [this](QKeySequence sequence, auto handler) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, handler);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { TB_AddFile->Click(); });
    key(QKeySequence(Qt::Key_Delete), [this] { TB_DelFile->Click(); });
    // Return is the main keyboard's key and Enter the keypad's, so both combinations convert.
    key(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { TB_Convert->Click(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { TB_Convert->Click(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_J), &TMainWindow::JoinCommand);
    // The menu opens at the help button's lower-left corner, mapped to global coordinates.
    key(QKeySequence(Qt::Key_F1),
        [this] { PopUpHelp(TB_Help->mapToGlobal(QPoint(0, TB_Help->height()))); });
    // Playing is when the position is polled.
    connect(TP_ImageList, &TListPanel::playPauseRequested, this, [this] {
        if (m_pollTimer->isActive())
            Pause();
        else
            Play();
    });
    TP_ImageList->setAccessibleName(tr("Clips"));
    TP_Progress->setAccessibleName(tr("Position"));
    ComboBox_Device->setAccessibleName(tr("Device"));
    ComboBox_OutputSetting->setAccessibleName(tr("Output profile"));
    // In the order of the work: the clips, their preview and range, the
    // output, then the window's own buttons.
    const QList<QWidget *> order{TP_ImageList,
                                 TB_AddFile,
                                 TB_DelFile,
                                 TB_Play,
                                 TB_Pause,
                                 TB_Stop,
                                 TB_Previous,
                                 TB_Next,
                                 TP_Progress,
                                 ComboBox_Device,
                                 ComboBox_OutputSetting,
                                 TB_Edit,
                                 TB_AS_Keep,
                                 TB_Convert,
                                 TB_Help,
                                 TB_Min,
                                 TB_Close};
    // Links each neighbouring pair: the 17 widgets give 16 setTabOrder calls, from the list
    // through to TB_Close.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The stored profile is restored only if its name is non-empty and found before the last item, so
// "Add my profile..." is never restored. With four profiles plus that item, indexes 0 to 3 are
// accepted and 4 is not.
void TMainWindow::RestoreHabits() {
    const int profile = ComboBox_OutputSetting->findText(m_program.s_Profile);
    if (!m_program.s_Profile.isEmpty() && profile >= 0 &&
        profile < ComboBox_OutputSetting->count() - 1)
        ComboBox_OutputSetting->setCurrentIndex(profile);
    // Only a place where the whole window shows on a screen of today's.
    if (!m_program.p_MainPlace)
        return;
    // The stored point is combined with the current size, and the whole rectangle must fit one
    // screen's available geometry. A window straddling two screens keeps its centred place.
    const QRect place(*m_program.p_MainPlace, size());
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(place)) {
            move(place.topLeft());
            return;
        }
}

// Moves while the window is hidden, or before FormCreate has made the timer, store nothing.
void TMainWindow::moveEvent(QMoveEvent *event) {
    TForm::moveEvent(event);
    if (isVisible() && m_placeTimer)
        m_placeTimer->start();
}

// The progress and profile windows are skinned only when they were handed over. An unknown or
// empty stored family section makes FamilyOfSection return a negative value, which selects the PSP
// family.
bool TMainWindow::Initialise() {
    if (!SkinForm(*this, m_program.path_Skin) ||
        (m_progressWindow && !SkinForm(*m_progressWindow, m_program.path_Skin)) ||
        (m_profileWindow && !SkinForm(*m_profileWindow, m_program.path_Skin)))
        return false;
    TB_AS_Keep->SetChecked(m_program.b_KeepRatio);
    // The PSP at the first start, the family last chosen afterwards.
    const int family = FamilyOfSection(m_program.s_DeviceFamily);
    SelectFamily(family >= 0 ? family : kFamilyPsp);
    RestoreHabits();
    QApplication::setApplicationDisplayName(kProductName);
    return true;
}

// The box stands over this window. Whatever the user answers, the next
// thumbnail takes a new number.
void TMainWindow::ReportUnexpectedError(const QString &message) {
    ReportError(this, message, m_program.g_s_Version);
    advanceSnapshotNumber();
}

// False before FormCreate creates the adder and after FormDestroy deletes it.
bool TMainWindow::adding() const {
    return m_adder && m_adder->adding();
}

// Ignored while an add runs. The dialog starts in the last add folder only if that path is still a
// directory; an empty answer is dropped by AddClipFiles.
void TMainWindow::AddFiles() {
    if (adding())
        return;
    OpenFilesRequest request;
    request.filter = QtFileFilter(tr(kOpenDialogFilter));
    request.multiple = true;
    if (QFileInfo(m_program.path_LastAdd).isDir())
        request.directory = m_program.path_LastAdd;
    AddClipFiles(seam().openFiles(this, request));
}

void TMainWindow::AddClipFiles(const QStringList &files) {
    if (files.isEmpty() || !m_adder)
        return;
    // Files that arrive while a list is being added wait their turn, and so
    // do files handed over while the list is being converted.
    if (adding() || progressShown()) {
        m_waitingFiles += files;
        m_waitingTimer->start();
        return;
    }
    // Paints at once, before a possibly long addOne runs on this thread.
    repaint();
    // One file gets its thumbnail before the command returns; a folder may
    // hold thousands, which the adding threads find and probe.
    if (files.size() == 1 && !QFileInfo(files.first()).isDir())
        m_adder->addOne(files.first());
    else
        m_adder->addMany(files, m_program.b_AddByDate ? AddOrder::DateTaken : AddOrder::Name);
}

bool TMainWindow::progressShown() const {
    return m_progressWindow && m_progressWindow->isVisible();
}

// Called by the timer; while still busy it just returns and the timer ticks again.
void TMainWindow::AddWaitingFiles() {
    if (adding() || progressShown())
        return;
    m_waitingTimer->stop();
    // std::exchange empties m_waitingFiles before the add, so files arriving during it collect in
    // a fresh list and are not added twice.
    AddClipFiles(std::exchange(m_waitingFiles, {}));
}

// An unknown family changes nothing. m_deviceFamily is set before LoadProfileList and
// ShowFamilyPicture because both read it.
void TMainWindow::SelectFamily(int family) {
    const DeviceFamily *device = DeviceFamilyAt(family);
    if (!device)
        return;
    m_deviceFamily = family;
    ComboBox_Device->setCurrentIndex(family);
    LoadProfileList();
    ShowFamilyPicture(m_program.path_Skin);
}

void TMainWindow::ShowFamilyPicture(const QString &skinFolder) {
    const DeviceFamily *device = DeviceFamilyAt(m_deviceFamily);
    // After DestroyControls, Img_VideoPic is null and no picture is drawn.
    if (!device || !Img_VideoPic)
        return;
    Img_VideoPic->setPicture(QPixmap::fromImage(CaptionedSkinPicture(
        skinFolder, kDevicePictures, device->picture, qGuiApp->devicePixelRatio())));
}

// Clearing the list drops the old selection. DefaultIndex outside the list, for example 7 with
// four items, leaves no selection (-1).
void TMainWindow::LoadProfileList() {
    ComboBox_OutputSetting->clear();
    const ProfileCatalogue catalogue(m_program);
    const QString section = CatalogueSection(m_deviceFamily);
    // Each item keeps its key number: with a gap in the section the list
    // position names another entry.
    for (const NumberedEntry &entry : catalogue.readNumberedEntries(section, "Profile"))
        ComboBox_OutputSetting->addItem(entry.text, entry.number);
    ComboBox_OutputSetting->addItem(tr(kAddMyProfile));
    const int index = catalogue.readInteger(section, "DefaultIndex", 0);
    ComboBox_OutputSetting->setCurrentIndex(
        index >= 0 && index < ComboBox_OutputSetting->count() ? index : -1);
}

void TMainWindow::ComboBox_DeviceChange(int family) {
    SelectFamily(family);
    // Stored by section name, which Initialise maps back to a family through FamilyOfSection.
    if (const DeviceFamily *device = DeviceFamilyAt(family))
        RememberFamily(m_program, device->section);
}

OutputProfile TMainWindow::SelectedProfile(QString *problem) const {
    // Each item keeps its key number (see LoadProfileList).
    bool numbered = false;
    // "Add my profile..." carries no data and a missing selection has none either, so toInt fails
    // and -1 is passed together with the shown text.
    const int number = ComboBox_OutputSetting->currentData().toInt(&numbered);
    return LoadOutputProfile(ProfileCatalogue(m_program), m_deviceFamily, numbered ? number : -1,
                             ComboBox_OutputSetting->currentText(), problem);
}

// Choosing the last item opens the editor for a new profile; the list reloads only if the editor
// reports a change. The selection then moves to count - 2, the last real profile, whether or not
// one was added; with no profiles it stays on the add item.
void TMainWindow::ComboBox_OutputSettingChange() {
    const int last = ComboBox_OutputSetting->count() - 1;
    if (ComboBox_OutputSetting->currentIndex() == last) {
        if (m_profileWindow && OpenProfileEditor(*m_profileWindow, m_deviceFamily, -1))
            LoadProfileList();
        if (ComboBox_OutputSetting->count() >= 2)
            ComboBox_OutputSetting->setCurrentIndex(ComboBox_OutputSetting->count() - 2);
    }
    // Even the add item's text can be stored here; RestoreHabits rejects it because it is the last
    // item.
    if (ComboBox_OutputSetting->currentIndex() >= 0)
        RememberProfile(m_program, ComboBox_OutputSetting->currentText());
}

void TMainWindow::EditProfile() {
    // The entry shown, by its key number; "Add my profile..." and no
    // selection have none and make a new profile.
    bool numbered = false;
    const int number = ComboBox_OutputSetting->currentData().toInt(&numbered);
    // Reloading after an edit resets the selection to the section's DefaultIndex.
    if (m_profileWindow &&
        OpenProfileEditor(*m_profileWindow, m_deviceFamily, numbered ? number : -1))
        LoadProfileList();
}

void TMainWindow::ConvertCommand() {
    // Clearing the join makes the progress window run the whole list again.
    m_joinClips.clear();
    OpenProgressWindow();
}

void TMainWindow::JoinCommand() {
    const QList<int> rows = TP_ImageList->SelectedRows();
    // Counts selected rows only; one or none shows a box and opens nothing.
    if (rows.size() < 2) {
        seam().messageBox(this, BoxKind::Information, tr(kJoinTooFewText), BoxButtons::Ok);
        return;
    }
    JoinClips(rows);
}

// Persistent indexes follow their clips while the window is open. With rows {4, 1, 2} and the clip
// at row 1 removed, JoinRows gives {1, 3}: the removed index is invalid and dropped, the others
// shift and are sorted.
void TMainWindow::JoinClips(const QList<int> &rows) {
    m_joinClips.clear();
    for (const int row : rows)
        m_joinClips << QPersistentModelIndex(m_clips.index(row));
    OpenProgressWindow();
}

QList<int> TMainWindow::JoinRows() const {
    QList<int> rows;
    for (const QPersistentModelIndex &clip : m_joinClips)
        if (clip.isValid())
            rows << clip.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TMainWindow::OpenProgressWindow() {
    // A text comparison: the last item is refused before the preview stops or the window opens.
    if (ComboBox_OutputSetting->currentText() == tr(kAddMyProfile)) {
        seam().messageBox(this, BoxKind::Information, tr(kSelectProfileText), BoxButtons::Ok);
        ComboBox_OutputSetting->setFocus();
        return;
    }
    StopPreview();
    if (!m_progressWindow)
        return;
    // The display is reset and the window centred over this one before the modal show.
    m_progressWindow->ResetProgress();
    m_progressWindow->centreOn(*this);
    seam().showModal(m_progressWindow);
}

void TMainWindow::KeepRatioToggle() {
    TB_AS_Keep->SetChecked(!TB_AS_Keep->Checked());
    // Copied into the program context, from which Initialise sets the button at the next start.
    m_program.b_KeepRatio = TB_AS_Keep->Checked();
}

void TMainWindow::HelpMenu() {
    PopUpHelp(QCursor::pos());
}

void TMainWindow::PopUpHelp(const QPoint &at) {
    // The menu is built on first use and then reused. Each action's object name is a string
    // literal captured by pointer and dispatched by MenuCommand.
    if (!m_helpMenu) {
        m_helpMenu = new QMenu(this);
        const auto item = [this](const char *caption, const char *name) {
            QAction *action = m_helpMenu->addAction(tr(caption));
            action->setObjectName(name);
            connect(action, &QAction::triggered, this, [this, name] { MenuCommand(name); });
        };
        item(QT_TR_NOOP("Home Page"), "Home");
        item(QT_TR_NOOP("Contact us"), "Contact");
        m_helpMenu->addSeparator();
        item(QT_TR_NOOP("About"), "About");
    }
    m_helpMenu->popup(at);
}

// Names other than these three do nothing; Contact sends an empty string.
void TMainWindow::MenuCommand(const QString &name) {
    if (name == "About") {
        if (m_aboutWindow)
            m_aboutWindow->ShowModal();
    } else if (name == "Home") {
        OpenHomePage();
    } else if (name == "Contact") {
        SendSupportMail(QString());
    }
}

// That one message is swallowed as handled; every other message returns false and is passed on.
bool TMainWindow::windowMessage(WindowMessageEvent &message) {
    switch (message.message) {
    case ORVO_WM_UNUSED_1155:
        return true;
    default:
        return false;
    }
}

void TMainWindow::showEvent(QShowEvent *event) {
    TForm::showEvent(event); // the companion shows with its owner by itself
    StopPreview();
}

void TMainWindow::closeEvent(QCloseEvent *event) {
    StopPreview();
    // Closing the main window ends the whole application.
    Application()->terminate();
    // The companion closes with its owner, knowing the close came from here.
    event->accept();
}

// The pointers set to null here are the ones other methods test, so ShowFamilyPicture and
// PopUpHelp's menu creation see them gone.
void TMainWindow::DestroyControls() {
    delete Img_VideoPic;
    Img_VideoPic = nullptr;
    delete m_helpMenu;
    m_helpMenu = nullptr;
    delete companion();
    // The buttons, the timer, the time-line and the clip list, in that order.
    qDeleteAll(QList<QWidget *>{TB_Play, TB_Stop, TB_Pause, TB_Next, TB_Previous, TB_Close,
                                TB_AS_Keep, TB_Min, TB_Help, TB_AddFile, TB_DelFile, TB_Edit,
                                TB_Convert});
    delete m_pollTimer;
    m_pollTimer = nullptr;
    delete TP_Progress;
    TP_Progress = nullptr;
    delete TP_ImageList;
    TP_ImageList = nullptr;
}

// The settings are saved before the controls go and before the engine unloads. The exception
// handler is put back before the snapshot folder is cleared.
void TMainWindow::FormDestroy() {
    // The adding and thumbnail threads work with the engine and this
    // window: end them first.
    delete m_adder;
    m_adder = nullptr;
    delete m_thumbnails;
    m_thumbnails = nullptr;
    try {
        SaveSettings(m_program);
    } catch (const SettingsError &error) {
        Application()->handleException(QString::fromUtf8(error.what()));
    }
    DestroyControls();
    m_engine.unload();
    m_preview->Close(); // the player's core lives until here
    Application()->setExceptionHandler(m_savedHandler);
    ClearFolder(m_program.path_Snapshot, false);
}

} // namespace orvo
