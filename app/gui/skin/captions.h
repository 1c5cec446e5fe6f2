#pragma once
// The captions of a skin, in the program's language. The default skin's
// pictures carry no words: "Captions.txt" beside its "Skin.ini" says, for a
// control of a window, which English text goes where in its picture (or in
// each frame of its button strip), in which font and colours. The skin
// loader draws them, translated under "Skin", into the pictures once as it
// applies the skin, at the pictures' own scale; a skin without the file
// shows its pictures as they are. GUI thread (fonts).
//
// File: one caption a line, fields parted by tabs: window, control, box
// ("x y width height", logical pixels of the picture or of one frame), font
// pixels, "bold" or "normal", alignment words (left right hcenter top
// vcenter bottom wrap), colours (one, or normal hover down disabled), lead
// (the room an icon takes before the text; "centred n" centres icon and text
// together in the box), icon layer (a strip of the icon alone, moved with a
// centred text; "-" for none), English text. Lines starting ";" are notes.
// In a button's down frame the text sits one pixel right and down. The
// pictures that no entry of "Skin.ini" names, the device pictures and the
// splash, have captions too, under windows of their own (kDevicePictures,
// kSplashPicture) with the picture's file name for control.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace orvo {

struct SkinCaption {
    QString window;
    QString control;
    QRect box;
    QFont font;
    int align = 0; // Qt::Alignment and Qt::TextWordWrap
    QList<QColor> colours;
    int lead = 0;
    bool centred = false;
    QString iconLayer;
    QString text; // English; CaptionText gives the program's language
};

// The windows of the device pictures' captions and of the splash's.
inline const QString kDevicePictures = QStringLiteral("Devices");
inline const QString kSplashPicture = QStringLiteral("StartUp");

// The states of a button's frames, in the order of their colours.
enum class CaptionState { Normal, Hover, Down, Disabled };

// Every caption of skinFolder + "Captions.txt" (skinFolder ends with "/");
// empty without the file. Lines that cannot be read are passed over.
QList<SkinCaption> ReadCaptions(const QString &skinFolder);
// The captions of one control of one window.
QList<SkinCaption> CaptionsOf(const QList<SkinCaption> &captions, const QString &window,
                              const QString &control);

QString CaptionText(const SkinCaption &caption);
// Where a text goes in the caption's box (in a normal frame), and whether it
// fits there at the caption's font: every line within the box.
QRectF CaptionTextRect(const SkinCaption &caption, const QString &text);
bool CaptionFits(const SkinCaption &caption, const QString &text);

// The picture with its captions drawn in, at the picture's scale.
QImage CaptionedPicture(const QImage &picture, const QList<SkinCaption> &captions);
// The picture `file` of skinFolder drawn for a screen of `ratio` where the
// skin has such a set (core/appearance.h), with the captions Captions.txt
// lists for it under `window` drawn in; null when it cannot be read.
QImage CaptionedSkinPicture(const QString &skinFolder, const QString &window, const QString &file,
                            qreal ratio);
// A strip of frames of frameWidth x frameHeight logical pixels, frame i in
// states[i], with its captions drawn in; icon layers come from skinFolder
// at the strip's scale.
QImage CaptionedStrip(const QImage &strip, int frameWidth, int frameHeight,
                      const QList<CaptionState> &states, const QList<SkinCaption> &captions,
                      const QString &skinFolder);

} // namespace orvo
