// The profile editor's parts for today's device families: constant quality
// or a bit rate in the same edit, and the speed, in the places the first
// five families give to unit labels.
#include "gui/windows/profilewindow.h"

#include "core/catalogue.h"
#include "core/devicefamily.h"
#include "core/modernprofile.h"
#include "core/profiletext.h"
#include "gui/windows/profilechoices.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace orvo {

namespace {

// The classic families' range, the same as the header's defaults for m_lowest and m_highest.
constexpr int kClassicLowest = 1;
constexpr int kClassicHighest = 2500;
// The bit rate range of today's families in kbps mode.
constexpr int kLowestBitRate = 100;
constexpr int kHighestBitRate = 100000;

// Index 0 is constant quality and index 1 the bit rate, and other methods test currentIndex() == 0
// for quality; only the quality word is translated.
const char *const kQualityMode = QT_TRANSLATE_NOOP("orvo::TProfileWindow", "quality");
const char *const kBitRateMode = "kbps";

} // namespace

void TProfileWindow::CreateModernControls() {
    const auto combo = [this](const char *name, int top, const QStringList &items) {
        // Children of GroupBox1 at x 300, where Label5 and Label9 sit, hidden until PrepareModern
        // shows them.
        auto *c = own(new QComboBox(GroupBox1));
        c->setObjectName(name);
        c->setEditable(false);
        c->setGeometry(300, top, 90, 21);
        c->addItems(items);
        c->hide();
        return c;
    };
    ComboBox_RateMode =
        combo("ComboBox_RateMode", 52, {tr(kQualityMode), QString::fromUtf8(kBitRateMode)});
    QStringList speeds;
    for (const char *word : kSpeedWords)
        speeds << QString::fromUtf8(word);
    ComboBox_Speed = combo("ComboBox_Speed", 84, speeds);
    // activated fires only on the user's choice, not on setCurrentIndex, so PrepareModern and
    // LoadModern call the handler themselves.
    connect(ComboBox_RateMode, &QComboBox::activated, this,
            &TProfileWindow::ComboBox_RateModeChange);
}

void TProfileWindow::SetValueRange(int low, int high) {
    m_lowest = low;
    m_highest = high;
    // Edit_VideoBitRateChange clamps with the members while the arrows use UpDown's range, so both
    // change together.
    UpDown->setRange(low, high);
}

void TProfileWindow::PrepareModern(const ProfileCatalogue &catalogue) {
    const int family = FamilyOfSection(m_section);
    // A section that names no family counts as classic.
    m_modern = family >= 0 && DeviceFamilyAt(family)->modern;
    ComboBox_RateMode->setVisible(m_modern);
    ComboBox_Speed->setVisible(m_modern);
    // The combos take the unit labels' places, so only one of each pair shows.
    Label5->setVisible(!m_modern);
    Label9->setVisible(!m_modern);
    if (!m_modern) {
        SetValueRange(kClassicLowest, kClassicHighest);
        return;
    }
    // Index 0 first, so a stored speed missing from the list still leaves the first speed chosen.
    ComboBox_Speed->setCurrentIndex(0);
    SelectEqual(ComboBox_Speed, catalogue.readText(m_section, "Speed", "balanced"));
    ComboBox_RateMode->setCurrentIndex(0);
    // Needed because setCurrentIndex emits no activated; this fills the edit with the quality
    // default.
    ComboBox_RateModeChange();
}

void TProfileWindow::ComboBox_RateModeChange() {
    const ProfileCatalogue catalogue(m_program);
    // The range is set before the text, so the text change clamps to the new scale.
    if (ComboBox_RateMode->currentIndex() == 0) {
        const QString codec =
            ProfileSetting(catalogue, m_section, "Codec", m_profileNumber).toLower();
        // Quality runs from 0 to the top of the codec's scale, with the codec read for the current
        // profile number.
        SetValueRange(0, QualityScaleTop(codec));
        Edit_VideoBitRate->setText(catalogue.readText(m_section, "Quality", "23"));
    } else {
        SetValueRange(kLowestBitRate, kHighestBitRate);
        Edit_VideoBitRate->setText(catalogue.readText(m_section, "DefaultBitRate", "2500"));
    }
}

void TProfileWindow::LoadModern(const QString &text) {
    const std::optional<ModernProfile> p = CutModernText(text);
    if (!p)
        return; // a text that does not read keeps what was prepared
    Edit_Name->setMaxLength(std::max<int>(Edit_Name->maxLength(), p->name.size()));
    Edit_Name->setText(p->name);
    // A speed not in the list gives index -1, which leaves no speed chosen.
    ComboBox_Speed->setCurrentIndex(ComboBox_Speed->findText(p->speed));
    ComboBox_RateMode->setCurrentIndex(p->constantQuality() ? 0 : 1);
    // This writes the mode's default into the edit, so the stored number is set only afterwards
    // and replaces it.
    ComboBox_RateModeChange();
    Edit_VideoBitRate->setText(
        QString::number(p->constantQuality() ? p->quality : p->videoBitRate));
    // A kept size looks for "source size", otherwise a box of 1280 by 720 looks for "1280x720".
    SelectEqual(ComboBox_VideoResolution, p->keepsSize() ? QStringLiteral("source size")
                                                         : QString::number(p->boxWidth) + 'x' +
                                                               QString::number(p->boxHeight));
    // A frame rate of 30 looks for "up to 30 fps", and no rate looks for "source fps".
    SelectEqual(ComboBox_VideoFramerate, p->maxFrameRate.isEmpty()
                                             ? QStringLiteral("source fps")
                                             : "up to " + p->maxFrameRate + " fps");
    SelectEqual(ComboBox_AudioBitRate, p->audioBitRate);
    SelectEqual(ComboBox_AudioFrameRate, p->sampleRate);
    SelectEqual(ComboBox_AudioChannel, p->channelChoice);
}

QString TProfileWindow::ComposeModern(const ProfileCatalogue &catalogue) const {
    ModernProfile p;
    p.name = Edit_Name->text();
    const QString size = ComboBox_VideoResolution->currentText();
    const qsizetype x = size.indexOf('x');
    // x > 0 needs a width before the x: "1280x720" gives 1280 and 720, while "source size" has no
    // x and keeps the defaults.
    if (x > 0) {
        p.boxWidth = size.left(x).toInt();
        p.boxHeight = size.mid(x + 1).toInt();
    }
    // A text that is not a number gives 0.
    const int value = Edit_VideoBitRate->text().toInt();
    if (ComboBox_RateMode->currentIndex() == 0)
        p.quality = value;
    else
        p.videoBitRate = value;
    const QString rate = ComboBox_VideoFramerate->currentText();
    if (rate.startsWith("up to ") && rate.endsWith(" fps"))
        p.maxFrameRate = rate.mid(6, rate.size() - 10);
    p.speed = ComboBox_Speed->currentText();
    p.audioBitRate = ComboBox_AudioBitRate->currentText();
    p.sampleRate = ComboBox_AudioFrameRate->currentText();
    p.channelChoice = ComboBox_AudioChannel->currentText();
    // The codec settings are not edited here; they come from the catalogue for this profile
    // number, trimmed and lowered.
    const auto setting = [&](const char *key) {
        return ProfileSetting(catalogue, m_section, key, m_profileNumber).trimmed().toLower();
    };
    p.codec = setting("Codec");
    p.videoProfile = setting("VideoProfile");
    p.audioCodec = setting("AudioCodec");
    return ComposeModernText(p);
}

} // namespace orvo
