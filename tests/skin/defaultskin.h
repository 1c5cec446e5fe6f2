#pragma once
// What the default skins' tests know of them: the controls each window
// creates with their classes, which pictures are strips of how many frames,
// and how far two pictures differ; a window's background as the program
// shows it, captions drawn in.
#include "gui/controls/timage.h"
#include "gui/skin/captions.h"
#include "gui/skin/skinfield.h"
#include "platform/inifile.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace defaultskin {

// The controls each window creates, in creation order, with their classes.
struct Control {
    const char *name;
    const char *kind;
};
struct Window {
    const char *section;
    QSize size;
    QList<Control> controls;
};

inline const QList<Window> &Windows() {
    static const QList<Window> windows = {
        {"MainWindow",
         {792, 566},
         {{"TP_ImageList", "TListPanel"},
          {"Img_Background", "TImage"},
          {"TB_Play", "TDynamicImageButton"},
          {"TB_Stop", "TDynamicImageButton"},
          {"TB_Pause", "TDynamicImageButton"},
          {"TB_Next", "TDynamicImageButton"},
          {"TB_Previous", "TDynamicImageButton"},
          {"TP_Progress", "TFixProgress"},
          {"TB_Close", "TDynamicImageButton"},
          {"TB_AS_Keep", "TCheckImageButton"},
          {"TB_Min", "TDynamicImageButton"},
          {"TB_Help", "TDynamicImageButton"},
          {"TB_AddFile", "TDynamicImageButton"},
          {"TB_DelFile", "TDynamicImageButton"},
          {"TB_Edit", "TDynamicImageButton"},
          {"TB_Convert", "TDynamicImageButton"},
          {"Img_VideoPic", "TImage"}}},
        {"ProgressWindow",
         {546, 346},
         {{"Img_Background", "TImage"},
          {"Img_Progress", "TImage"},
          {"Img_CP", "TImage"},
          {"Img_TP", "TImage"},
          {"TB_Start", "TDynamicImageButton"},
          {"TB_Stop", "TDynamicImageButton"},
          {"TB_Close", "TDynamicImageButton"},
          {"TB_Browse", "TDynamicImageButton"},
          {"TB_Pause", "TDynamicImageButton"},
          {"TB_Resume", "TDynamicImageButton"}}},
        {"ProfileWindow",
         {480, 366},
         {{"Img_Background", "TImage"},
          {"TB_Ok", "TDynamicImageButton"},
          {"TB_Cancel", "TDynamicImageButton"},
          {"TB_Close", "TDynamicImageButton"}}},
        {"AboutWindow",
         {392, 216},
         {{"Img_Background", "TImage"},
          {"TB_Home", "TDynamicImageButton"},
          {"TB_Contact", "TDynamicImageButton"},
          {"TB_Close", "TDynamicImageButton"}}},
    };
    return windows;
}

inline const Window &WindowOf(const QString &section) {
    for (const Window &window : Windows())
        if (section == QLatin1String(window.section))
            return window;
    qFatal("no such window");
}

// The frame count of every strip the skin file in `folder` names, by file
// name: a button's strips hold frames of the button's width, the list's
// thumb and arrows and the time-line's thumb and markers three each.
inline QHash<QString, int> StripFrames(const QString &folder) {
    const orvo::IniFile ini(folder + "Skin.ini");
    QHash<QString, int> frames;
    for (const Window &window : Windows())
        for (const Control &c : window.controls) {
            const QString entry = ini.readString(window.section, c.name, {});
            const QString kind = c.kind;
            QList<int> fields;
            int count = 3;
            if (kind == "TDynamicImageButton" || kind == "TCheckImageButton") {
                fields = {1, 2};
                count = 0; // the picture's width over the button's
            } else if (kind == "TListPanel") {
                fields = {1, 2, 3};
            } else if (kind == "TFixProgress") {
                fields = {1, 13, 14};
            }
            for (int n : fields) {
                const QString file = orvo::GetSkinField(entry, n);
                if (file.isEmpty() || file.toLower() == "static")
                    continue;
                const int width = orvo::LoadPictureFile(folder + file).width();
                frames[file] = count ? count : width / orvo::SkinFieldInteger(entry, 6);
            }
        }
    return frames;
}

// The mean difference of the colour channels of two pictures inside an area, 0 to 255.
inline double MeanDifference(const QImage &a, const QImage &b, const QRect &area) {
    qint64 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * area.width() * area.height());
}

// The background picture `file` of the set `set` (beside "Skin.ini" or in
// its x1.5/ or x2/) of a skin folder, at its scale, with the captions the
// skin lists for its window drawn in as the skin loader draws them: "Main_"
// is the main window's, "Progress_" the progress window's, and so on.
inline QImage CaptionedBackground(const QString &skin, const QString &set, const QString &file,
                                  qreal scale) {
    QImage picture = orvo::LoadPictureFile(skin + set + file);
    picture.setDevicePixelRatio(scale);
    const QString window = file.section('_', 0, 0) + "Window";
    picture = orvo::CaptionedPicture(
        picture, orvo::CaptionsOf(orvo::ReadCaptions(skin), window, "Img_Background"));
    picture.setDevicePixelRatio(1);
    return picture;
}

} // namespace defaultskin
