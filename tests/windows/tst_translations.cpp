// The windows in each shipped language: every text a window shows is
// translated (compared with the same window in English; a few texts are the
// same in every language) and fits its place (measured with the control's
// own font against the room its window gives it). The captions the skins
// draw over their pictures likewise, each in its own box and font.
#include "gui/windows/profilewindow.h"
#include "runfixture.h"
#include "support/programfolder.h"
#include "support/scriptedseam.h"

#include "core/devicefamily.h"
#include "core/sizeplan.h"
#include "gui/application.h"
#include "gui/controls/imageitem.h"
#include "gui/skin/captions.h"
#include "gui/skin/skin.h"

#include <QGroupBox>
#include <QMenu>
#include <QTranslator>
#include <QtTest>

using namespace orvo;

namespace {

// Texts that read the same in some of these languages.
const QStringList kSameEverywhere = {
    "%",       "0",     "100",    "00:00:00", "KB / Second", " Audio ", "Pause", "OK",
    "Version", "Video", "Tablet", "TV",       "Web",         "PSP",     "iPod",  "PDA"};

struct Shown {
    QString name; // object name of the control
    QString text;
    int room = 0;  // pixels the control's place leaves for its text
    int width = 0; // pixels the text takes in the control's font
};

// The room right of a label up to the next control on its row, or its
// parent's edge.
int RoomOf(const QWidget *control) {
    const QWidget *parent = control->parentWidget();
    int right = parent->width();
    const QRect own = control->geometry();
    for (const QObject *object : parent->children()) {
        const auto *other = qobject_cast<const QWidget *>(object);
        if (!other || other == control || !other->isVisibleTo(parent) ||
            other->objectName().startsWith("Img_"))
            continue;
        const QRect g = other->geometry();
        if (g.x() > own.x() && g.top() < own.bottom() && g.bottom() > own.top())
            right = std::min(right, g.x());
    }
    return right - own.x();
}

QList<Shown> TextsOf(QWidget &window) {
    QList<Shown> shown;
    for (const QLabel *label : window.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            shown.append({label->objectName(), label->text(), RoomOf(label),
                          label->fontMetrics().horizontalAdvance(label->text())});
    for (const QGroupBox *box : window.findChildren<QGroupBox *>())
        shown.append({box->objectName(), box->title(), box->width() - 16,
                      box->fontMetrics().horizontalAdvance(box->title())});
    // The hints of the skinned controls, from the skin file.
    for (const QWidget *control : window.findChildren<QWidget *>())
        if (!control->toolTip().isEmpty())
            shown.append({control->objectName() + " hint", control->toolTip(), 1000, 0});
    return shown;
}

// The caption as a picture drawn at twice the size places it.
SkinCaption Doubled(SkinCaption caption) {
    caption.box = QRect(caption.box.topLeft() * 2, caption.box.size() * 2);
    caption.font.setPixelSize(caption.font.pixelSize() * 2);
    caption.lead *= 2;
    return caption;
}

} // namespace

class Translations : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QList<Shown> Texts() {
        test::ScriptedSeam seam;
        test::RunWindows w =
            test::makeRunWindows(m_dir.path(), test::builtEngine(), m_dir.path() + "/out/");
        TProfileWindow profile(test::program());
        // Skinned as the program skins them: the skin file gives the hints.
        const QString skin = QStringLiteral(ORVO_PROGRAM_DIR "/Skin/");
        for (TForm *form : std::initializer_list<TForm *>{w.main.get(), w.progress.get(), &profile})
            if (!SkinForm(*form, skin))
                return {};
        // The predicted size as a run of some gigabytes shows it, in its place.
        const qint64 gigabyte = 1000 * 1000 * 1000;
        w.progress->ShowPrediction(PredictionLine(50 * gigabyte, true, 120 * gigabyte));
        QList<Shown> texts = TextsOf(*w.main) + TextsOf(*w.progress) + TextsOf(profile);
        w.main->HelpMenu();
        for (QAction *action : w.main->helpMenu()->actions())
            if (!action->isSeparator())
                texts.append({action->objectName(), action->text(), 1000, 0});
        w.main->helpMenu()->hide();
        // The list as the main window fills it, its own last entry included.
        w.main->LoadProfileList();
        QComboBox *profiles = w.main->ComboBox_OutputSetting;
        texts.append({"kAddMyProfile", profiles->itemText(profiles->count() - 1), 1000, 0});
        // The family box's entries, in the room its arrow leaves.
        QComboBox *families = w.main->ComboBox_Device;
        QStyleOptionComboBox option;
        option.initFrom(families);
        const int familyRoom = families->style()
                                   ->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, families)
                                   .width();
        for (int i = 0; i < families->count(); ++i)
            texts.append({"ComboBox_Device", families->itemText(i), familyRoom,
                          families->fontMetrics().horizontalAdvance(families->itemText(i))});
        // A clip's entry in the list: its captions beside the widest values.
        const ClipRecord clip = test::reportedClip("/media/clips/holiday.mp4", 35999, 10000, 10000);
        const QFontMetrics entryFont(Image_Item::TextFont());
        for (const EntryText &entry : Image_Item::LayOutTexts(clip))
            texts.append({"clip entry", entry.text, entry.box.width(),
                          entryFont.horizontalAdvance(entry.text)});
        for (const ClipOutcome outcome : {ClipOutcome::Converted, ClipOutcome::Stopped}) {
            ClipRecord ended = clip;
            ended.outcome = outcome;
            texts.append({"clip hover", Image_Item::HoverText(ended), 1000, 0});
        }
        texts.append({"ComboBox_RateMode", profile.ComboBox_RateMode->itemText(0), 1000, 0});
        // What Start says of the output folder's room.
        texts.append({"no room", NoRoomQuestion(5 * gigabyte, gigabyte), 1000, 0});
        texts.append({"FAT32", TooLargeForFatText({}), 1000, 0});
        texts.append({"prediction", PredictionLine(5 * gigabyte, false, -1), 1000, 0});
        return texts;
    }

private slots:
    void everyTextIsTranslatedAndFits_data() {
        QTest::addColumn<QString>("language");
        for (const char *language : {"de", "fr", "es", "pt_BR"})
            QTest::newRow(language) << language;
    }
    void everyTextIsTranslatedAndFits() {
        QFETCH(QString, language);
        const QList<Shown> english = Texts();
        QVERIFY2(!english.isEmpty(), "the windows cannot be skinned");
        QTranslator translator;
        QVERIFY(translator.load(QString(ORVO_PROGRAM_DIR) + "/translations/orvo_" + language));
        QCoreApplication::installTranslator(&translator);
        const QList<Shown> translated = Texts();
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(translated.size(), english.size());
        QStringList untranslated, tooWide;
        for (qsizetype i = 0; i < english.size(); ++i) {
            const Shown &t = translated[i];
            if (t.text == english[i].text && !kSameEverywhere.contains(t.text))
                untranslated << t.name + ": " + t.text;
            if (t.width > t.room)
                tooWide << QString("%1: \"%2\" takes %3 of %4 pixels")
                               .arg(t.name, t.text)
                               .arg(t.width)
                               .arg(t.room);
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join('\n')));
        QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join('\n')));
    }

    // English too: the skins' boxes hold the English captions.
    void skinCaptionsAreTranslatedAndFit_data() {
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "de", "fr", "es", "pt_BR"})
            QTest::newRow(language) << language;
    }
    void skinCaptionsAreTranslatedAndFit() {
        QFETCH(QString, language);
        QTranslator translator;
        if (language != "en") {
            QVERIFY(translator.load(QString(ORVO_PROGRAM_DIR) + "/translations/orvo_" + language));
            QCoreApplication::installTranslator(&translator);
        }
        QStringList untranslated, tooWide;
        for (const QString skin : {"Skin", "SkinDark"}) {
            const QList<SkinCaption> captions =
                ReadCaptions(QString(ORVO_PROGRAM_DIR) + '/' + skin + '/');
            // Every window's title and every labelled button at least.
            QVERIFY2(captions.size() >= 30, qPrintable(skin + " has too few captions"));
            // Every family's device picture and the splash have theirs too.
            QStringList pictures{kSplashPicture + " startup.jpg"};
            for (int family = 0; family < kDeviceFamilyCount; ++family)
                pictures << kDevicePictures + ' ' + DeviceFamilyAt(family)->picture;
            for (const QString &picture : std::as_const(pictures))
                QVERIFY2(!CaptionsOf(captions, picture.section(' ', 0, 0), picture.section(' ', 1))
                              .isEmpty(),
                         qPrintable(QString("%1: no caption of %2").arg(skin, picture)));
            for (const SkinCaption &caption : captions) {
                const QString text = CaptionText(caption);
                const QString where =
                    QString("%1 %2 %3: \"%4\"").arg(skin, caption.window, caption.control, text);
                if (language != "en" && text == caption.text && !kSameEverywhere.contains(text))
                    untranslated << where;
                if (!CaptionFits(caption, text))
                    tooWide << where;
                else if (!CaptionFits(Doubled(caption), text))
                    tooWide << where + " at 2x";
            }
        }
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join('\n')));
        QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join('\n')));
    }
};

int main(int argc, char **argv) {
    OrvoApplication app(argc, argv);
    Translations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_translations.moc"
