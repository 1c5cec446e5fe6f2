/*
 * Paints each window's pictures with the shared painting helpers and records their layout in the
 * skin set. Each *WindowSkin function opens its section first, so that every later Set and Caption
 * lands under it. It then paints the background, recording its translatable texts as captions
 * instead of painting them. Every dynamic button's backdrop is cut from that finished background,
 * so the button's frames blend into it. Control keys are built from lists of fields passed through
 * Fields, and the order of the calls sets the order of keys in Skin.ini and of lines in
 * Captions.txt.
 */
#include "windows.h"

#include "paint.h"

namespace skingen {
namespace {

// A window's section; its controls show the keyboard focus and the pointer
// in the palette's accent.
void BeginWindow(SkinSet &skin, const char *name) {
    // Every window section starts with Highlight, which holds the accent as #rrggbb.
    skin.Begin(QString::fromLatin1(name));
    skin.Set(QStringLiteral("Highlight"), skin.variant().pal.accent.name());
}

constexpr qreal kCorner = 10; // window corner radius, mask and companion

QString N(int value) {
    return QString::number(value);
}

// One dynamic button: key names the control and, after its first three characters, the button's
// picture files; place is in window coordinates; with animated false, the word static takes the
// place of a hover strip.
struct Button {
    QString key;
    QRect place;
    ButtonLook look;
    QString hint;
    bool animated = true;
};

// A caption of the window's background picture, drawn by the program.
void BackCaption(SkinSet &skin, const QRectF &box, int align, const char *text, const QFont &font,
                 const QColor &colour) {
    skin.Caption(QStringLiteral("Img_Background"), QString::fromUtf8(text),
                 {box.toRect(), align, font}, {colour});
}

// The look a button's pictures keep when the program draws its label: the
// label goes, and so does an icon centred with it, which moves to a layer of
// its own (named after the button) so that it can follow a label of another
// width. The caption is recorded for the control `key`.
ButtonLook CaptionedLook(SkinSet &skin, const QString &key, const QString &name,
                         const QImage &backdrop, const ButtonLook &look) {
    // A button with no label keeps its look and records no caption.
    if (look.label.isEmpty())
        return look;
    const Palette &pal = skin.variant().pal;
    // The caption's place is worked out from the same look and backdrop size that the strip is
    // drawn from.
    const LabelPlace place = ButtonLabel(look, Area(backdrop).size().toSize());
    QList<QColor> colours;
    // Four colours in the order the caption line expects: normal, hover, down, disabled.
    for (State state : {State::Normal, State::Hover, State::Down, State::Disabled})
        colours << LabelColour(pal, look.style, state);
    ButtonLook bare = look;
    bare.label.clear();
    QString layer;
    // Only a centred label takes its icon along: the icon gets its own PNG strip and is removed
    // from the look. A label that is not centred leaves the icon in the button's pictures.
    if (place.centred) {
        // For example, the name Main_Convert gives the layer Main_Convert_Icon.png.
        layer = name + "_Icon.png";
        skin.Png(layer, ButtonIconStrip(pal, backdrop, look));
        bare.icon = nullptr;
    }
    skin.Caption(key, look.label, place, colours, layer);
    // Callers draw with this stripped look, so the button's pictures hold no label text.
    return bare;
}

// A dynamic button drawn over the picture beneath it: normal, hover, down
// and disabled frames, and the hover sheen (or "static").
void DynamicButton(SkinSet &skin, const QImage &background, const QString &prefix,
                   const Button &b) {
    const Palette &pal = skin.variant().pal;
    // Cut from the finished background, so the frames show exactly what lies under the button.
    const QImage backdrop = Cut(background, b.place);
    // Drops the key's first three characters: TB_Play in prefix Main gives Main_Play.
    const QString name = prefix + QLatin1Char('_') + b.key.mid(3);
    const ButtonLook look = CaptionedLook(skin, b.key, name, backdrop, b.look);
    skin.Bmp(name + ".bmp", ButtonStrip(pal, backdrop, look));
    // Without animation the second field is the word static instead of a file name.
    QString second = QStringLiteral("static");
    if (b.animated) {
        second = name + "_Hover.bmp";
        skin.Bmp(second, SheenStrip(pal, backdrop, look, 6));
    }
    // Fifteen entries, so Fields pads nothing; the picture comes first, then the hover strip or
    // static, the place at the fourth to seventh entries, and the hint twelfth.
    const QRect &r = b.place;
    // Frame interval 40 ms, played once per entry; a disabled frame is present.
    skin.Set(b.key, Fields({name + ".bmp", second, "", N(r.x()), N(r.y()), N(r.width()),
                            N(r.height()), "1", "1", "0", "0", b.hint, "40", "0", "1"}));
}

void Background(SkinSet &skin, const QString &prefix, const QImage &picture) {
    skin.Bmp(prefix + "_Back.bmp", picture);
    // Disabled, so that presses reach the form; the form takes its size.
    const QSize size = Area(picture).size().toSize();
    // Fourteen entries, so Fields adds one empty fifteenth field.
    skin.Set("Img_Background", Fields({prefix + "_Back.bmp", "", "", "0", "0", N(size.width()),
                                       N(size.height()), "1", "0", "0", "0", "", "1", "1"}));
}

void Mask(SkinSet &skin, const QString &prefix, int width, int height) {
    // Uses the same kCorner radius as CompanionRim, so the mask and the rim outline match.
    skin.Bmp(prefix + "_Mask.bmp", RoundedMask(width, height, kCorner, skin.variant().scale));
    // MaskBmp holds a bare file name, not a Fields entry.
    skin.Set("MaskBmp", prefix + "_Mask.bmp");
}

// The title goes beside the band's close button.
QImage WindowBase(SkinSet &skin, int width, int height, const char *title) {
    const Variant &v = skin.variant();
    QImage picture = Canvas(width, height, v.scale, v.pal.body);
    QPainter p(&picture);
    Smooth(p);
    p.fillRect(Area(picture), Vertical(Area(picture), v.pal.body, v.pal.bodyEnd));
    // The band is given an empty title; the title is recorded as a caption instead, so that it can
    // be translated.
    TitleBand(p, v.pal, width, 28, QString(), 14);
    // The box starts 14 in and stops 40 short of the right edge, leaving room for the close
    // button; in the 546-wide progress window this makes it 546 - 14 - 40 = 492 wide.
    BackCaption(skin, QRectF(14, 0, width - 14 - 40, 28), Qt::AlignVCenter | Qt::AlignLeft, title,
                Font(13, true), v.pal.bandText);
    return picture;
}

// Not animated, so its second field is static.
Button TitleClose(const QRect &place) {
    return {"TB_Close",
            place,
            {Style::TitleClose, Layout::IconOnly, icon::Close, {}, 10},
            QT_TRANSLATE_NOOP("Skin", "Close"),
            false};
}

// --- Main window -----------------------------------------------------------

const QRect kList(16, 68, 402, 266);
// Starts three pixels right of the list's right edge (16 + 402 = 418, then 421).
const QRect kPreview(421, 68, 300, 224);
// Same left and width as the preview, six pixels below its foot (68 + 224 = 292, then 298).
const QRect kTimeLine(421, 298, 300, 16);
// The scroll bar's width, which is taken off the list's width for its bottom strip.
const int kScroll = 12;
// The program places its two drop-downs here; the captions sit above them.
const QRect kDeviceBox(24, 358, 160, 22);
// Starts 8 pixels after the device box ends (24 + 160 = 184, then 192).
const QRect kProfileBox(192, 358, 329, 22);

// Paints the 792x566 main background. Each fixed text on it is recorded as a caption, in the order
// it is reached here.
QImage MainBackground(SkinSet &skin) {
    const Variant &v = skin.variant();
    const Palette &pal = v.pal;
    QImage picture = Canvas(792, 566, v.scale, pal.body);
    QPainter p(&picture);
    Smooth(p);
    p.fillRect(Area(picture), Vertical(Area(picture), pal.body, pal.mainEnd));

    // Title band with the logo.
    const QRectF band(0, 0, 792, 44);
    p.fillRect(band, Vertical(band, pal.bandTop, pal.bandBottom));
    // A one-pixel highlight along the top, a dark edge at the band's foot, then a faint two-pixel
    // shadow under the band.
    p.fillRect(QRectF(0, 0, 792, 1), QColor(255, 255, 255, 40));
    p.fillRect(QRectF(0, 43, 792, 1), pal.bandEdge);
    p.fillRect(QRectF(0, 44, 792, 2), Faint(pal.shade, 30));
    icon::Logo(p, QRectF(14, 7, 30, 30));
    // The program's name is painted into the picture; the texts after it are captions.
    Text(p, QRectF(54, 4, 400, 22), Qt::AlignLeft | Qt::AlignVCenter, "Orvo PSP Converter",
         Font(16, true), pal.bandText);
    BackCaption(skin, QRectF(54, 24, 400, 16), Qt::AlignLeft | Qt::AlignVCenter,
                QT_TRANSLATE_NOOP("Skin", "Video converter for portable players"), Font(11),
                pal.bandNote);

    // Captions over the list and the preview.
    const QFont caption = Font(12, true);
    const QFont note = Font(11);
    BackCaption(skin, QRectF(16, 48, 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QT_TRANSLATE_NOOP("Skin", "Clip list"), caption, pal.ink);
    BackCaption(skin, QRectF(200, 48, 206, 18), Qt::AlignRight | Qt::AlignVCenter,
                QT_TRANSLATE_NOOP("Skin", "Right-click a clip for more"), note, pal.muted);
    BackCaption(skin, QRectF(421, 48, 150, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QT_TRANSLATE_NOOP("Skin", "Preview"), caption, pal.ink);
    BackCaption(skin, QRectF(541, 48, 180, 18), Qt::AlignRight | Qt::AlignVCenter,
                QT_TRANSLATE_NOOP("Skin", "Drag the markers to trim"), note, pal.muted);

    // Frames around the list and the preview panel.
    p.setPen(Qt::NoPen);
    // The list's shadow reaches three pixels below its frame.
    p.fillRect(QRectF(kList).adjusted(-1, 0, 1, 3), Faint(pal.shade, 18));
    p.setPen(QPen(pal.line, 1));
    p.setBrush(pal.list);
    // The half-pixel adjust puts the one-pixel pen on whole pixels, so the border stays sharp.
    p.drawRect(QRectF(kList).adjusted(-0.5, -0.5, 0.5, 0.5));
    // A shadow two pixels down, then a bezel four pixels wider than the panel on each side, then
    // the black panel.
    p.fillPath(Rounded(QRectF(kPreview).adjusted(-4, -4, 4, 4).translated(0, 2), 6),
               Faint(pal.shade, 30));
    p.fillPath(Rounded(QRectF(kPreview).adjusted(-4, -4, 4, 4), 6),
               Vertical(kPreview, QColor(0x24, 0x34, 0x48), QColor(0x10, 0x1a, 0x26)));
    p.fillRect(kPreview, Qt::black);

    // Rows at y 338 with height 18 end at 356, two pixels above the drop-downs at 358.
    const auto above = [](const QRect &box) { return QRectF(box.left(), 338, box.width(), 18); };
    BackCaption(skin, above(kDeviceBox), Qt::AlignLeft | Qt::AlignVCenter,
                QT_TRANSLATE_NOOP("Skin", "Device"), caption, pal.ink);
    BackCaption(skin, above(kProfileBox), Qt::AlignLeft | Qt::AlignVCenter,
                QT_TRANSLATE_NOOP("Skin", "Output profile"), caption, pal.ink);

    // The command card and the three steps along the foot.
    CardPanel(p, pal, QRectF(16, 396, 760, 88), 8);
    p.setPen(QPen(pal.line, 1));
    // The divider at 350.5 falls between the last command button, which ends at 336, and the hint
    // text at 366.
    p.drawLine(QPointF(350.5, 410), QPointF(350.5, 470));
    BackCaption(skin, QRectF(366, 404, 200, 72),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                QT_TRANSLATE_NOOP(
                    "Skin", "Choose a device and an output profile above, then press Convert."),
                note, pal.muted);

    const QRectF foot(0, 498, 792, 68);
    p.fillRect(foot, pal.foot);
    p.fillRect(QRectF(0, 498, 792, 1), pal.line);
    const char *steps[3][2] = {{QT_TRANSLATE_NOOP("Skin", "Add your clips"),
                                QT_TRANSLATE_NOOP("Skin", "Pick video files with Add clips")},
                               {QT_TRANSLATE_NOOP("Skin", "Choose a profile"),
                                QT_TRANSLATE_NOOP("Skin", "Frame size, rate and quality")},
                               {QT_TRANSLATE_NOOP("Skin", "Convert"),
                                QT_TRANSLATE_NOOP("Skin", "Files go to your output folder")}};
    // Steps are 256 apart from x 24, so circles sit at 24, 280 and 536, with each step's texts 34
    // to the right and 214 wide.
    for (int i = 0; i < 3; ++i) {
        const qreal x = 24 + i * 256;
        p.setPen(Qt::NoPen);
        p.setBrush(pal.accent);
        p.drawEllipse(QRectF(x, 512, 24, 24));
        // The step numbers are digits painted into the picture, not captions.
        Text(p, QRectF(x, 512, 24, 24), Qt::AlignCenter, N(i + 1), Font(13, true), Qt::white);
        BackCaption(skin, QRectF(x + 34, 508, 214, 17), Qt::AlignLeft | Qt::AlignVCenter,
                    steps[i][0], caption, pal.ink);
        BackCaption(skin, QRectF(x + 34, 525, 214, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    steps[i][1], note, pal.muted);
    }
    return picture;
}

// Writes the list's scroll bar pieces, its background tile and its bottom strip, then the
// TP_ImageList key that names them.
void ListParts(SkinSet &skin) {
    const Variant &v = skin.variant();
    const Palette &pal = v.pal;
    // Every scroll piece starts from a track tile, so the thumb and the arrows share the track's
    // edge and groove.
    const auto trackTile = [&](int height) {
        QImage tile = Canvas(kScroll, height, v.scale, pal.track);
        QPainter p(&tile);
        p.fillRect(0, 0, 1, height, pal.trackEdge);
        p.fillRect(5, 0, 2, height, pal.trackGroove);
        return tile;
    };
    skin.Bmp("List_Track.bmp", trackTile(16));

    QList<QImage> thumbs;
    // One thumb frame for each colour in pal.thumb, joined by Strip in that order.
    for (const QColor &fill : pal.thumb) {
        QImage frame = trackTile(40);
        QPainter p(&frame);
        Smooth(p);
        p.fillPath(Rounded(QRectF(2, 1, 9, 38), 4), fill);
        p.setPen(QPen(pal.grip, 1));
        for (int y : {16, 19, 22})
            p.drawLine(QPointF(4, y + 0.5), QPointF(9, y + 0.5));
        thumbs << frame;
    }
    skin.Bmp("List_Thumb.bmp", Strip(thumbs));

    // Three frames per arrow, and only the third gets the pressed fill; pal.arrow is read at
    // indices 0 to 2.
    for (bool up : {true, false}) {
        QList<QImage> frames;
        for (int state = 0; state < 3; ++state) {
            QImage frame = trackTile(12);
            QPainter p(&frame);
            Smooth(p);
            if (state == 2)
                p.fillRect(QRectF(1, 0, 11, 12), pal.arrowDown);
            const QColor c = pal.arrow[state];
            // Up arrows have their point at y 4 and their base at 8; down arrows swap the two.
            const qreal y1 = up ? 4 : 8, y2 = up ? 8 : 4;
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(QPolygonF{QPointF(2.5, y2), QPointF(10.5, y2), QPointF(6.5, y1)});
            frames << frame;
        }
        skin.Bmp(up ? "List_Up.bmp" : "List_Down.bmp", Strip(frames));
    }
    skin.Bmp("List_Back.bmp", Canvas(16, 16, v.scale, pal.list));
    // Narrower than the list by the scroll bar: 402 - 12 = 390.
    QImage bottom = Canvas(kList.width() - kScroll, 2, v.scale, pal.list);
    {
        QPainter p(&bottom);
        p.fillRect(QRectF(0, 1, Area(bottom).width(), 1), pal.listEdge);
    }
    skin.Bmp("List_Bottom.bmp", bottom);
    // Fifteen entries: the thumb and the arrows, the list's place, four flags, an empty hint, then
    // the track, back and bottom pictures.
    skin.Set("TP_ImageList",
             Fields({"List_Thumb.bmp", "List_Up.bmp", "List_Down.bmp", N(kList.x()), N(kList.y()),
                     N(kList.width()), N(kList.height()), "1", "1", "0", "0", "", "List_Track.bmp",
                     "List_Back.bmp", "List_Bottom.bmp"}));
}

void TimeLineParts(SkinSet &skin, const QImage &background) {
    const Variant &v = skin.variant();
    const Palette &pal = v.pal;
    // Cut from the main background, so the groove is drawn over the colours that lie there.
    QImage back = Cut(background, kTimeLine);
    {
        QPainter p(&back);
        Smooth(p);
        // The 298-wide groove leaves one pixel free at each end of the 300-wide strip.
        p.fillPath(Rounded(QRectF(1, 5, 298, 6), 3), pal.groove);
        p.fillPath(Rounded(QRectF(1, 5, 298, 2), 1), pal.grooveTop);
    }
    skin.Bmp("TimeLine_Back.bmp", back);

    QImage range = Canvas(8, 6, v.scale);
    {
        QPainter p(&range);
        p.fillRect(Area(range),
                   Vertical(Area(range), QColor(0xf8, 0xb1, 0x4a), colours::AmberDark));
    }
    skin.Bmp("TimeLine_Range.bmp", range);

    // The thumb and the markers are cut against the body colour, which is passed to KeyCut as the
    // colour behind them.
    const QColor behind = pal.body;
    QList<QImage> thumb;
    for (int state = 0; state < 3; ++state) {
        thumb << KeyCut({12, 16}, v.scale, behind, [&](QPainter &p) {
            const QRectF knob(0.5, 0.5, 11, 15);
            // States 1 and 2 both use the second entry of each pair; only state 0 uses the first.
            p.fillPath(Rounded(knob, 4), Vertical(knob, pal.knobTop, pal.knob[state > 0]));
            p.setPen(QPen(pal.knobBorder[state > 0], 1));
            p.drawPath(Rounded(knob, 4));
            p.setPen(QPen(pal.knobGrip[state > 0], 1));
            p.drawLine(QPointF(6, 4.5), QPointF(6, 11.5));
        });
    }
    skin.Bmp("TimeLine_Thumb.bmp", Strip(thumb));

    for (bool start : {true, false}) {
        QList<QImage> frames;
        for (int state = 0; state < 3; ++state) {
            frames << KeyCut({8, 16}, v.scale, behind, [&](QPainter &p) {
                // Flat on the side that marks the point, rounded on the other.
                QPainterPath tab;
                tab.addRoundedRect(QRectF(0, 0.5, 12, 15), 3.5, 3.5);
                p.save();
                // The tab is 12 wide but the picture only 8. The start marker shows the tab's left
                // part, rounded on the left and cut flat on the right; shifted 4 left, the stop
                // marker shows the right part and is flat on the left.
                p.translate(start ? 0 : -4, 0);
                const QColor top = state ? QColor(0xfc, 0xc4, 0x6a) : QColor(0xf8, 0xb1, 0x4a);
                p.fillPath(tab, Vertical(tab.boundingRect(), top, colours::AmberDark));
                p.restore();
                // The dark line lies on the flat edge: x 7 for start, x 0 for stop.
                p.fillRect(QRectF(start ? 7 : 0, 0, 1, 16), QColor(0x9a, 0x52, 0x08));
            });
        }
        skin.Bmp(start ? "TimeLine_Start.bmp" : "TimeLine_Stop.bmp", Strip(frames));
    }
    // Width and height are left empty, and with fourteen entries Fields pads the fifteenth.
    skin.Set("TP_Progress", Fields({"TimeLine_Thumb.bmp", "TimeLine_Range.bmp", "TimeLine_Back.bmp",
                                    N(kTimeLine.x()), N(kTimeLine.y()), "", "", "1", "1", "0", "0",
                                    QT_TRANSLATE_NOOP("Skin", "Drag to move through the clip"),
                                    "TimeLine_Start.bmp", "TimeLine_Stop.bmp"}));
}

void KeepRatio(SkinSet &skin, const QImage &background) {
    const Palette &pal = skin.variant().pal;
    const QRect place(533, 356, 160, 26);
    // Cut from the background, like the dynamic buttons' backdrops.
    const QImage backdrop = Cut(background, place);
    const QColor fill = pal.checkFill;
    const Icon box = [fill](QPainter &p, const QRectF &b, const QColor &c) {
        icon::CheckOff(p, b, c, fill);
    };
    ButtonLook off{Style::Flat, Layout::IconLeftAligned, box,
                   QT_TRANSLATE_NOOP("Skin", "Keep aspect ratio"), 14};
    // One caption for both states: the box beside it stays where it is.
    off = CaptionedLook(skin, "TB_AS_Keep", "Main_Keep", backdrop, off);
    // Both looks start from the stripped look, so neither picture holds the label; they differ in
    // the icon.
    ButtonLook on = off;
    on.icon = icon::CheckOn;
    skin.Bmp("Main_Keep.bmp", ButtonStrip(pal, backdrop, off));
    skin.Bmp("Main_Keep_On.bmp", ButtonStrip(pal, backdrop, on));
    // Fifteen entries: the off and on pictures, the place, four flags, the hint, then three 1
    // fields.
    skin.Set("TB_AS_Keep",
             Fields({"Main_Keep.bmp", "Main_Keep_On.bmp", "", N(place.x()), N(place.y()),
                     N(place.width()), N(place.height()), "1", "1", "0", "0",
                     QT_TRANSLATE_NOOP("Skin", "Stretch the picture to the profile # Keep the "
                                               "aspect ratio with black bars"),
                     "1", "1", "1"}));
}

} // namespace

// The section is opened first so that every later key and caption lands under MainWindow.
void MainWindowSkin(SkinSet &skin) {
    BeginWindow(skin, "MainWindow");
    // Both colours are written as #rrggbb.
    skin.Set(QStringLiteral("ListEntry"), skin.variant().pal.entry.name());
    skin.Set(QStringLiteral("ListEntryText"), skin.variant().pal.entryText.name());
    // Painted before any button, since each backdrop is cut from this finished picture.
    const QImage background = MainBackground(skin);
    Mask(skin, "Main", 792, 566);
    ListParts(skin);
    Background(skin, "Main", background);

    const auto tool = [](Icon i) { return ButtonLook{Style::Tool, Layout::IconOnly, i, {}, 14}; };
    // The transport row spans 320 to 348, below the timeline, which ends at 314.
    const int y = 320;
    // Listed out of screen order; their x values run 465, 509, 553, 597 and 641, 44 apart. TB_Next
    // carries the stop-point mark and TB_Previous the start-point mark.
    const QList<Button> transport = {
        {"TB_Play", QRect(509, y, 36, 28), tool(icon::Play), QT_TRANSLATE_NOOP("Skin", "Play")},
        {"TB_Stop", QRect(597, y, 36, 28), tool(icon::Stop), QT_TRANSLATE_NOOP("Skin", "Stop")},
        {"TB_Pause", QRect(553, y, 36, 28), tool(icon::Pause), QT_TRANSLATE_NOOP("Skin", "Pause")},
        {"TB_Next", QRect(641, y, 36, 28), tool(icon::MarkStop),
         QT_TRANSLATE_NOOP("Skin", "Set the stop point here")},
        {"TB_Previous", QRect(465, y, 36, 28), tool(icon::MarkStart),
         QT_TRANSLATE_NOOP("Skin", "Set the start point here")},
    };
    for (const Button &b : transport)
        DynamicButton(skin, background, "Main", b);
    TimeLineParts(skin, background);

    const auto title = [](Icon i, Style s) { return ButtonLook{s, Layout::IconOnly, i, {}, 12}; };
    // Title buttons are 26x22 at y 11, 30 apart from the right: Close at 748, Minimise at 718,
    // Help at 688; none of them animate.
    DynamicButton(skin, background, "Main",
                  {"TB_Close", QRect(748, 11, 26, 22), title(icon::Close, Style::TitleClose),
                   QT_TRANSLATE_NOOP("Skin", "Close"), false});
    KeepRatio(skin, background);
    DynamicButton(skin, background, "Main",
                  {"TB_Min", QRect(718, 11, 26, 22), title(icon::Minimise, Style::Title),
                   QT_TRANSLATE_NOOP("Skin", "Minimise"), false});
    DynamicButton(skin, background, "Main",
                  {"TB_Help", QRect(688, 11, 26, 22), title(icon::Help, Style::Title),
                   QT_TRANSLATE_NOOP("Skin", "Help"), false});
    const auto command = [](Icon i, const char *label) {
        return ButtonLook{Style::Tool, Layout::IconTop, i, label, 26};
    };
    // The command buttons are 96 wide and 10 apart, at 28, 134 and 240; the last ends at 336, left
    // of the divider at 350.5.
    DynamicButton(skin, background, "Main",
                  {"TB_AddFile", QRect(28, 406, 96, 68),
                   command(icon::AddClip, QT_TRANSLATE_NOOP("Skin", "Add clips")),
                   QT_TRANSLATE_NOOP("Skin", "Add video clips to the list")});
    DynamicButton(skin, background, "Main",
                  {"TB_DelFile", QRect(134, 406, 96, 68),
                   command(icon::Delete, QT_TRANSLATE_NOOP("Skin", "Remove")),
                   QT_TRANSLATE_NOOP("Skin", "Remove the selected clips")});
    DynamicButton(skin, background, "Main",
                  {"TB_Edit", QRect(240, 406, 96, 68),
                   command(icon::Edit, QT_TRANSLATE_NOOP("Skin", "Edit profile")),
                   QT_TRANSLATE_NOOP("Skin", "Look at or change the selected profile")});
    // 180 wide from 586, so it ends at 766, ten pixels inside the card's right edge at 776.
    DynamicButton(skin, background, "Main",
                  {"TB_Convert",
                   QRect(586, 406, 180, 68),
                   {Style::Primary, Layout::IconLeft, icon::Convert,
                    QT_TRANSLATE_NOOP("Skin", "Convert"), 26, 17},
                   QT_TRANSLATE_NOOP("Skin", "Convert every clip of the list")});

    // The device picture fills the preview panel until a clip plays.
    skin.Set("Img_VideoPic", Fields({"psp.jpg", "", "", "0", "0", N(kPreview.width()),
                                     N(kPreview.height()), "1", "0", "0", "0", "", "0", "0"}));
    // The same size as the mask and the same corner radius.
    skin.Png("Main.png", CompanionRim(skin.variant(), 792, 566, kCorner));
}

void ProgressWindowSkin(SkinSet &skin) {
    BeginWindow(skin, "ProgressWindow");
    const Variant &v = skin.variant();
    const Palette &pal = v.pal;
    // Returns the 546x346 base with its title band and title caption already recorded.
    QImage background = WindowBase(skin, 546, 346, QT_TRANSLATE_NOOP("Skin", "Converting"));
    {
        QPainter p(&background);
        Smooth(p);
        BackCaption(skin, QRectF(20, 34, 92, 19), Qt::AlignLeft | Qt::AlignVCenter,
                    QT_TRANSLATE_NOOP("Skin", "Output folder:"), Font(11, true), pal.ink);
        // Two cards: the upper one split by a divider at y 145.5, and the lower one holding the
        // This clip and Whole list captions.
        CardPanel(p, pal, QRectF(20, 70, 506, 140));
        p.setPen(QPen(pal.divider, 1));
        p.drawLine(QPointF(32, 145.5), QPointF(514, 145.5));
        CardPanel(p, pal, QRectF(20, 224, 506, 66));
        BackCaption(skin, QRectF(32, 240, 100, 13), Qt::AlignLeft | Qt::AlignVCenter,
                    QT_TRANSLATE_NOOP("Skin", "This clip"), Font(11, true), pal.ink);
        BackCaption(skin, QRectF(32, 262, 100, 13), Qt::AlignLeft | Qt::AlignVCenter,
                    QT_TRANSLATE_NOOP("Skin", "Whole list"), Font(11, true), pal.ink);
    }
    Mask(skin, "Progress", 546, 346);
    Background(skin, "Progress", background);

    // The bars: two tracks in the panel, and the two bars that slide over them.
    QImage tracks = Canvas(280, 33, v.scale, pal.card);
    {
        QPainter p(&tracks);
        Smooth(p);
        // Two 11-high tracks at 0 and 22 in a 33-high picture; Img_CP and Img_TP use the same y
        // values.
        for (int top : {0, 22}) {
            p.fillPath(Rounded(QRectF(0, top, 280, 11), 2.5), pal.barTrack);
            p.fillRect(QRectF(1, top, 278, 1), pal.barTrackTop);
        }
    }
    skin.Bmp("Progress_Tracks.bmp", tracks);
    // Fourteen entries, so Fields pads a fifteenth empty one.
    skin.Set("Img_Progress", Fields({"Progress_Tracks.bmp", "", "", "0", "0", "280", "33", "1", "0",
                                     "0", "0", "", "0", "0"}));
    const auto bar = [&](const QColor &top, const QColor &bottom) {
        // Each bar is 280 wide, as wide as a track.
        QImage image = Canvas(280, 11, v.scale, pal.card);
        QPainter p(&image);
        Smooth(p);
        // The whole picture, also where the scaled height rounds up.
        p.fillPath(Rounded(Area(image), 2.5), Vertical(Area(image), top, bottom));
        p.fillRect(QRectF(1, 1, 278, 4), QColor(255, 255, 255, 60));
        return image;
    };
    skin.Bmp("Progress_Clip.bmp", bar(QColor(0x9c, 0xd2, 0xf7), QColor(0x5c, 0xa7, 0xe8)));
    skin.Bmp("Progress_Total.bmp", bar(QColor(0xa6, 0xdc, 0xa8), QColor(0x62, 0xb8, 0x6a)));
    // Both bars start at x -280, their own width, with y 0 and 22 matching the two tracks.
    skin.Set("Img_CP", Fields({"Progress_Clip.bmp", "", "", "-280", "0", "280", "11", "1", "0", "0",
                               "1", "", "0", "0"}));
    skin.Set("Img_TP", Fields({"Progress_Total.bmp", "", "", "-280", "22", "280", "11", "1", "0",
                               "0", "1", "", "0", "0"}));

    DynamicButton(skin, background, "Progress",
                  {"TB_Start",
                   QRect(218, 300, 110, 34),
                   {Style::Primary, Layout::IconLeft, icon::Start,
                    QT_TRANSLATE_NOOP("Skin", "Start"), 16, 13},
                   QT_TRANSLATE_NOOP("Skin", "Start converting the list")});
    // Stop takes the same rectangle as Start, so both are cut from the same backdrop.
    DynamicButton(
        skin, background, "Progress",
        {"TB_Stop",
         QRect(218, 300, 110, 34),
         {Style::Tool, Layout::IconLeft, icon::Stop, QT_TRANSLATE_NOOP("Skin", "Stop"), 16, 13},
         QT_TRANSLATE_NOOP("Skin", "Stop after this clip")});
    // Pause and Resume share a place beside Stop; one shows during a run.
    DynamicButton(
        skin, background, "Progress",
        {"TB_Pause",
         QRect(336, 300, 110, 34),
         {Style::Tool, Layout::IconLeft, icon::Pause, QT_TRANSLATE_NOOP("Skin", "Pause"), 16, 13},
         QT_TRANSLATE_NOOP("Skin", "Pause the run")});
    DynamicButton(
        skin, background, "Progress",
        {"TB_Resume",
         QRect(336, 300, 110, 34),
         {Style::Tool, Layout::IconLeft, icon::Start, QT_TRANSLATE_NOOP("Skin", "Resume"), 16, 13},
         QT_TRANSLATE_NOOP("Skin", "Go on converting")});
    // 516 + 22 = 538, eight pixels from the right edge at 546.
    DynamicButton(skin, background, "Progress", TitleClose(QRect(516, 4, 22, 20)));
    DynamicButton(
        skin, background, "Progress",
        {"TB_Browse",
         QRect(416, 31, 96, 24),
         {Style::Tool, Layout::IconLeft, icon::Folder, QT_TRANSLATE_NOOP("Skin", "Browse..."), 14},
         QT_TRANSLATE_NOOP("Skin", "Choose the output folder")});
    skin.Png("Process.png", CompanionRim(v, 546, 346, kCorner));
}

void ProfileWindowSkin(SkinSet &skin) {
    BeginWindow(skin, "ProfileWindow");
    // Colours written as #rrggbb, like Highlight before them.
    skin.Set(QStringLiteral("GroupFill"), skin.variant().pal.group.name());
    skin.Set(QStringLiteral("GroupText"), skin.variant().pal.groupText.name());
    const Variant &v = skin.variant();
    QImage background = WindowBase(skin, 480, 366, QT_TRANSLATE_NOOP("Skin", "Output Profile"));
    {
        QPainter p(&background);
        Smooth(p);
        BackCaption(skin, QRectF(40, 34, 94, 19), Qt::AlignLeft | Qt::AlignVCenter,
                    QT_TRANSLATE_NOOP("Skin", "Profile name:"), Font(11, true), v.pal.ink);
        // Soft shadows under the two setting groups.
        for (int top : {64, 200})
            p.fillPath(Rounded(QRectF(40, top + 2, 401, 121), 4), Faint(v.pal.shade, 22));
    }
    Mask(skin, "Profile", 480, 366);
    Background(skin, "Profile", background);
    // OK spans 257 to 345 and Cancel 353 to 441, eight pixels apart.
    DynamicButton(
        skin, background, "Profile",
        {"TB_Ok",
         QRect(257, 329, 88, 28),
         {Style::Primary, Layout::IconLeft, icon::Tick, QT_TRANSLATE_NOOP("Skin", "OK"), 14},
         QT_TRANSLATE_NOOP("Skin", "Save the profile")});
    DynamicButton(
        skin, background, "Profile",
        {"TB_Cancel",
         QRect(353, 329, 88, 28),
         {Style::Tool, Layout::IconLeft, icon::Close, QT_TRANSLATE_NOOP("Skin", "Cancel"), 10},
         QT_TRANSLATE_NOOP("Skin", "Close without saving")});
    // 450 + 22 = 472, eight pixels from the right edge at 480.
    DynamicButton(skin, background, "Profile", TitleClose(QRect(450, 4, 22, 20)));
    skin.Png("Profile.png", CompanionRim(v, 480, 366, kCorner));
}

void AboutWindowSkin(SkinSet &skin) {
    BeginWindow(skin, "AboutWindow");
    const Palette &pal = skin.variant().pal;
    QImage background = WindowBase(skin, 392, 216, QT_TRANSLATE_NOOP("Skin", "About"));
    {
        QPainter p(&background);
        Smooth(p);
        icon::Logo(p, QRectF(312, 46, 60, 60));
        // Right-aligned, so the word ends at x 180 in any language.
        BackCaption(skin, QRectF(120, 88, 60, 13), Qt::AlignRight | Qt::AlignVCenter,
                    QT_TRANSLATE_NOOP("Skin", "Version"), Font(11), pal.muted);
        BackCaption(
            skin, QRectF(37, 110, 250, 44), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
            QT_TRANSLATE_NOOP(
                "Skin", "Converts video clips for 3GP phones, PSP, iPod, PDA and MP4 players."),
            Font(11), pal.muted);
        p.setPen(QPen(pal.line, 1));
        // The divider at 160.5 lies above the buttons, which start at y 170.
        p.drawLine(QPointF(20, 160.5), QPointF(372, 160.5));
    }
    Mask(skin, "About", 392, 216);
    Background(skin, "About", background);
    // Home spans 200 to 284 and Contact 292 to 380.
    DynamicButton(
        skin, background, "About",
        {"TB_Home",
         QRect(200, 170, 84, 28),
         {Style::Tool, Layout::IconLeft, icon::Home, QT_TRANSLATE_NOOP("Skin", "Home"), 14},
         QT_TRANSLATE_NOOP("Skin", "Visit our web site")});
    DynamicButton(
        skin, background, "About",
        {"TB_Contact",
         QRect(292, 170, 88, 28),
         {Style::Tool, Layout::IconLeft, icon::Mail, QT_TRANSLATE_NOOP("Skin", "Contact"), 14},
         QT_TRANSLATE_NOOP("Skin", "Write to our support")});
    // 362 + 22 = 384, eight pixels from the right edge at 392.
    DynamicButton(skin, background, "About", TitleClose(QRect(362, 4, 22, 20)));
}

} // namespace skingen
