/*
 * Builds the profile editor and moves profiles between its controls and the catalogue.
 * PrepareProfileEditor fills the lists and defaults from the family's catalogue section.
 * LoadProfile then overwrites them from one stored profile text, and Save composes the controls
 * back into that text under ProfileKey(m_profileNumber). Edit_VideoBitRate and UpDown stay in
 * step: a click writes the position into the edit, and each edit change clamps the number to
 * m_lowest..m_highest and moves the position. OpenProfileEditor keeps the order these steps need:
 * prepare, optional load, modal show, then reading Saved().
 */
#include "gui/windows/profilewindow.h"

#include "core/catalogue.h"
#include "core/profiletext.h"
#include "core/programcontext.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/timage.h"
#include "gui/seam.h"
#include "gui/skin/formparts.h"
#include "gui/skin/trans.h"
#include "gui/windows/profilechoices.h"
#include "platform/inifile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <climits>

namespace orvo {

// Looked up with tr in the editor's context when shown, with the catalogue file's path appended.
const char *const kProfileNotSavedText = QT_TRANSLATE_NOOP(
    "orvo::TProfileWindow", "The profile was not saved: the profile file cannot be written.\n");

namespace {

// The longest name the user may type; LoadProfile widens it for a longer stored name and
// PrepareProfileEditor sets it back.
constexpr int kNameLength = 15;
constexpr int kControlHeight = 21;

// The edit's leading decimal integer, 0 when there is none. Digits too many
// for 32 bits count as the far end they overflow toward, so that they clamp
// to the range's end rather than to its start.
int LeadingNumber(const QString &text) {
    // Whatever LeadingInteger reads wins; only when it reads nothing is the first character after
    // an optional sign checked, so "abc", "-" and an empty text give 0.
    if (const std::optional<int> number = LeadingInteger(text))
        return *number;
    const bool negative = text.startsWith(u'-');
    const qsizetype first = negative || text.startsWith(u'+') ? 1 : 0;
    if (first < text.size() && text[first] >= u'0' && text[first] <= u'9')
        return negative ? INT_MIN : INT_MAX;
    return 0;
}

} // namespace

QString ProfileKey(int number) {
    // Number 3 gives "Profile3"; Save writes the entry under this key and LoadProfile reads it.
    return QLatin1String("Profile") + QString::number(number);
}

void FillList(QComboBox *combo, const ChoiceList &list) {
    // Clearing first means no item from an earlier preparation remains.
    combo->clear();
    combo->addItems(list.items);
    // Adding to an empty list selects its first item; only the index key may.
    combo->setCurrentIndex(list.index);
}

void SelectEqual(QComboBox *combo, const QString &text) {
    // findText gives -1 when nothing matches, which is what leaves the selection alone.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

TProfileWindow::TProfileWindow(const ProgramContext &program, QWidget *parent)
    : TForm(parent), m_program(program) {
    setObjectName("ProfileWindow");
    setWindowTitle("ProfileWindow");
    setClientSize(480, 366);
    setClosesOnEscape(true);
    QFont tahoma("Tahoma");
    tahoma.setPointSize(8);
    setFont(tahoma);
    // The design controls must exist before FormCreate, which adds the skin's background, buttons
    // and companion over them.
    CreateDesignControls();
    centreOnScreen();
    FormCreate();
}

TProfileWindow::~TProfileWindow() {
    // FormDestroy: the companion, then the parts made at creation.
    delete companion();
    qDeleteAll(QList<QWidget *>{Img_Background, TB_Ok, TB_Cancel, TB_Close});
}

void TProfileWindow::CreateDesignControls() {
    // The helpers give each control its name, parent and fixed place, and translate each text once
    // with tr.
    const auto label = [this](QWidget *parent, const char *name, int left, int top,
                              const char *text) {
        auto *l = own(new QLabel(tr(text), parent));
        l->setObjectName(name);
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    const auto combo = [this](QWidget *parent, const char *name, int left, int top) {
        auto *c = own(new QComboBox(parent));
        c->setObjectName(name);
        c->setEditable(false);
        c->setGeometry(left, top, 129, kControlHeight);
        return c;
    };
    const auto group = [this](const char *name, int top, const char *caption) {
        auto *g = own(new QGroupBox(tr(caption), this));
        g->setObjectName(name);
        // Every group box gets the same size and a light fill in place of its style's background.
        g->setGeometry(40, top, 401, 121);
        g->setAutoFillBackground(true);
        QPalette fill = g->palette();
        fill.setColor(QPalette::Window, QColor(234, 243, 250));
        g->setPalette(fill);
        return g;
    };

    Edit_Name = own(new QLineEdit(this));
    Edit_Name->setObjectName("Edit_Name");
    Edit_Name->setGeometry(136, 34, 225, 19);
    Edit_Name->setFrame(false);
    Edit_Name->setMaxLength(kNameLength);

    GroupBox1 = group("GroupBox1", 64, QT_TR_NOOP(" Video Setting "));
    Label3 = label(GroupBox1, "Label3", 16, 24, QT_TR_NOOP("Video Resolution:"));
    Label8 = label(GroupBox1, "Label8", 300, 24, QT_TR_NOOP("Width x Height"));
    ComboBox_VideoResolution = combo(GroupBox1, "ComboBox_VideoResolution", 136, 20);
    Label1 = label(GroupBox1, "Label1", 16, 56, QT_TR_NOOP("Video Quality:"));
    Label5 = label(GroupBox1, "Label5", 300, 56, QT_TR_NOOP("KB / Second"));
    Edit_VideoBitRate = own(new QLineEdit(GroupBox1));
    Edit_VideoBitRate->setObjectName("Edit_VideoBitRate");
    Edit_VideoBitRate->setGeometry(136, 52, 114, kControlHeight);
    UpDown = own(new TUpDown(GroupBox1));
    UpDown->setObjectName("UpDown");
    UpDown->setGeometry(251, 52, 12, kControlHeight);
    // The range is the member defaults, 1 to 2500, until PrepareModern sets the family's range
    // through SetValueRange.
    UpDown->setRange(m_lowest, m_highest);
    UpDown->setPosition(20);
    Label4 = label(GroupBox1, "Label4", 16, 88, QT_TR_NOOP("Frame Rate:"));
    Label9 = label(GroupBox1, "Label9", 300, 88, QT_TR_NOOP("Frame / Second"));
    ComboBox_VideoFramerate = combo(GroupBox1, "ComboBox_VideoFramerate", 136, 84);

    GroupBox2 = group("GroupBox2", 200, QT_TR_NOOP(" Audio Setting "));
    Label10 = label(GroupBox2, "Label10", 16, 24, QT_TR_NOOP("Audio Channels:"));
    ComboBox_AudioChannel = combo(GroupBox2, "ComboBox_AudioChannel", 136, 20);
    // Mono is index 0 and Stereo index 1; LoadProfile maps a stored channel digit onto these
    // indices.
    ComboBox_AudioChannel->addItems(
        {QString::fromUtf8(kMonoChoice), QString::fromUtf8(kStereoChoice)});
    Label12 = label(GroupBox2, "Label12", 16, 56, QT_TR_NOOP("Audio Quality:"));
    Label15 = label(GroupBox2, "Label15", 300, 56, QT_TR_NOOP("KB / Second"));
    ComboBox_AudioBitRate = combo(GroupBox2, "ComboBox_AudioBitRate", 136, 52);
    Label14 = label(GroupBox2, "Label14", 16, 88, QT_TR_NOOP("Frame Rate:"));
    Label16 = label(GroupBox2, "Label16", 300, 88, QT_TR_NOOP("KHertz / Second"));
    ComboBox_AudioFrameRate = combo(GroupBox2, "ComboBox_AudioFrameRate", 136, 84);

    // Must follow GroupBox1's creation, as the modern combos are its children; the signals are
    // joined only once every control exists.
    CreateModernControls();
    connect(UpDown, &TUpDown::click, this, &TProfileWindow::UpDownClick);
    connect(Edit_VideoBitRate, &QLineEdit::textChanged, this,
            &TProfileWindow::Edit_VideoBitRateChange);
}

void TProfileWindow::FormCreate() {
    // Made after the design controls, in the same order the destructor deletes them.
    Img_Background = CreateBackground(*this);
    TB_Ok = CreateButton(*this, "TB_Ok");
    TB_Cancel = CreateButton(*this, "TB_Cancel");
    TB_Close = CreateButton(*this, "TB_Close");
    connect(TB_Ok, &TImageButton::clicked, this, &TProfileWindow::Save);
    // Cancel and close only close, so m_saved stays false and OpenProfileEditor reports nothing
    // saved.
    connect(TB_Cancel, &TImageButton::clicked, this, [this] { close(); });
    connect(TB_Close, &TImageButton::clicked, this, [this] { close(); });
    // Shown, moved and closed with the editor by the companion itself.
    CreateCompanion(*this, "Profile.png", m_program.path_Skin);
}

void TProfileWindow::PrepareProfileEditor(int family) {
    const QString section = CatalogueSection(family);
    // An empty section name means no family: m_section keeps the section prepared last.
    if (!section.isEmpty())
        m_section = section;

    const ProfileCatalogue catalogue(m_program);
    FillList(ComboBox_VideoResolution, catalogue.readList(m_section, "Resolution"));
    FillList(ComboBox_VideoFramerate, catalogue.readList(m_section, "VideoFrameRate"));
    FillList(ComboBox_AudioBitRate, catalogue.readList(m_section, "AudioQuality"));
    FillList(ComboBox_AudioFrameRate, catalogue.readList(m_section, "AudioFrameRate"));

    // Reset because LoadProfile may have widened it for a stored name.
    Edit_Name->setMaxLength(kNameLength);
    Edit_Name->setText(catalogue.readText(m_section, "DefaultName", "DefaultName"));
    // ProfileCount is the next free number, so Save appends a new profile there unless LoadProfile
    // picks another number.
    m_profileNumber = catalogue.readInteger(m_section, "ProfileCount", 0);
    // PrepareModern decides m_modern and the edit's range; for today's families it also fills the
    // edit, which is why only the classic default is read here.
    PrepareModern(catalogue);
    if (!m_modern)
        Edit_VideoBitRate->setText(catalogue.readText(m_section, "DefaultBitRate", "200"));
    // A text change already moved the position through Edit_VideoBitRateChange; this also covers a
    // text that stayed the same and so emitted nothing.
    UpDown->setPosition(LeadingNumber(Edit_VideoBitRate->text()));

    Edit_Name->setReadOnly(false);
    // Stereo by default; LoadProfile may pick another.
    ComboBox_AudioChannel->setCurrentIndex(1);
    // Cleared for every showing, so Saved() speaks only of the coming one.
    m_saved = false;
}

void TProfileWindow::LoadProfile(int number) {
    // Save writes back under this number, and the name is locked so the entry keeps it.
    m_profileNumber = number;
    Edit_Name->setReadOnly(true);

    const QString text = ProfileCatalogue(m_program).readText(m_section, ProfileKey(number),
                                                              QString::fromUtf8(kNoData));
    // No entry: the prepared values stay, though the number and the locked name are already set.
    if (text == QLatin1String(kNoData))
        return;
    if (m_modern) {
        LoadModern(text);
        return;
    }

    const ProfileFields fields = CutProfileText(text);
    // A stored name may be longer than a typed one; it is kept whole.
    Edit_Name->setMaxLength(std::max<int>(kNameLength, fields.name.size()));
    Edit_Name->setText(fields.name);
    SelectEqual(ComboBox_VideoResolution, fields.frameSize);
    // The video bit rate, frame rate and sample rate are lowered before use; the resolution and
    // audio bit rate must match an item exactly as stored.
    Edit_VideoBitRate->setText(fields.videoBitRate.toLower());
    SelectEqual(ComboBox_VideoFramerate, fields.frameRate.toLower());
    SelectEqual(ComboBox_AudioBitRate, fields.audioBitRate);
    SelectEqual(ComboBox_AudioFrameRate, fields.sampleRate.toLower());
    // A channel digit naming no item keeps the prepared choice.
    const int channel = LeadingInteger(fields.channels).value_or(0) - 1;
    if (channel >= 0 && channel < ComboBox_AudioChannel->count())
        ComboBox_AudioChannel->setCurrentIndex(channel);
}

void TProfileWindow::Save() {
    const ProfileCatalogue catalogue(m_program);
    // Read at saving, so the count is compared with what the file holds now.
    const int count = catalogue.readInteger(m_section, "ProfileCount", 0);

    ProfilePieces pieces;
    pieces.name = Edit_Name->text();
    pieces.frameSize = ComboBox_VideoResolution->currentText();
    pieces.videoBitRate = Edit_VideoBitRate->text();
    pieces.frameRate = ComboBox_VideoFramerate->currentText();
    pieces.audioBitRate = ComboBox_AudioBitRate->currentText();
    pieces.sampleRate = ComboBox_AudioFrameRate->currentText();
    pieces.channelChoice = ComboBox_AudioChannel->currentText();

    const QString text = m_modern ? ComposeModern(catalogue) : ComposeProfileText(pieces);
    // The count is raised only after the entry is written, so a refused
    // write never lists a profile that is not there.
    bool stored = catalogue.writeText(m_section, ProfileKey(m_profileNumber), text);
    // Only a profile numbered like the count is new: with a count of 4, profile 4 is written to
    // "Profile4" and the count becomes 5, while saving profile 2 leaves the count alone.
    if (stored && m_profileNumber == count)
        stored = catalogue.writeInteger(m_section, "ProfileCount", count + 1);
    if (!stored) {
        // The window stays open with m_saved false, so the user may try again or cancel.
        seam().messageBox(this, BoxKind::Error, tr(kProfileNotSavedText) + catalogue.file(),
                          BoxButtons::Ok);
        return;
    }
    m_saved = true;
    close();
}

void TProfileWindow::UpDownClick(TUpDown::Button) {
    // The text change runs Edit_VideoBitRateChange, which clamps the number and sets the same
    // position back.
    Edit_VideoBitRate->setText(QString::number(UpDown->Position()));
}

void TProfileWindow::Edit_VideoBitRateChange() {
    // In the range 1 to 2500, "3000" becomes "2500", and an emptied edit reads 0 and becomes "1"
    // at once.
    const int number = std::clamp(LeadingNumber(Edit_VideoBitRate->text()), m_lowest, m_highest);
    const QString clamped = QString::number(number);
    // Writing back re-enters this handler once, with nothing left to change.
    if (Edit_VideoBitRate->text() != clamped)
        Edit_VideoBitRate->setText(clamped);
    UpDown->setPosition(number);
}

bool OpenProfileEditor(TProfileWindow &editor, int family, int number) {
    // Preparation always runs first, so a loaded profile overlays fresh defaults and m_saved
    // starts false.
    editor.PrepareProfileEditor(family);
    if (number >= 0)
        editor.LoadProfile(number);
    // Returns only when the modal showing ends; Saved() then tells whether Save closed it.
    seam().showModal(&editor);
    return editor.Saved();
}

} // namespace orvo
