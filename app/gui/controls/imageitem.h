#pragma once
// One entry of the clip list as the list draws it: the 388 x 64 picture of
// a clip record, drawn once and kept while the entry is near the view (see
// listpanel.h). The record itself lives in the clip list model; an entry
// holds only its picture.
//
// The picture is a field (grey, or the skin's colour) with a black border, the thumbnail at (2, 2)
// and seven labelled values on four rows: file name, duration, frame size,
// formats and the range [StartPoint, StopPoint] to convert, in whole
// seconds. The thumbnail keeps the clip's shape: the engine's picture fills
// its frame, so it is drawn back at the clip's frame proportions, centred
// on black. The entry's frame, two pixels wide over the border, shows its
// look: the field's colour (not selected), lime (selected) or the skin's
// highlight colour (pointer over it). Texts are black, or the skin's colour.
// Texts use "Tahoma" at 11 pixels, the 8 points of the 96 dots-per-inch
// layout the rows were made for (a condensed face stands in where Tahoma is
// not installed). Every text stays inside its box: a long path is
// shortened in the middle, other values at their end, and the whole path
// shows on hover. The right-hand column starts at 250 where the face leaves
// room there for a frame size of 10000x10000, further left where it does
// not.
//
// After a run the entry carries the clip's outcome: a small badge on the
// thumbnail's lower right corner (a check for converted, two sheets for
// copied, a question mark for written but not verified, a cross for failed,
// a square for stopped) and a line under the path in the hover text (with
// the reason of a failed or unverified clip). Outcome None has no badge.
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

#include "core/cliplist.h"

class QFont;

namespace orvo {

// The field and the texts of an entry; the skin may hand out others.
struct EntryColours {
    QColor fill{128, 128, 128};
    QColor text{Qt::black};
};

// One text of the entry as drawn: its box (the text never reaches beyond
// it) and the text, shortened where it did not fit.
struct EntryText {
    QRect box;
    QString text;
};

class Image_Item {
public:
    static constexpr int kWidth = 388;
    static constexpr int kHeight = 64;

    // The frame's colours: grey, lime, the skin's highlight.
    enum class Look { Normal, Selected, Hot };

    // Draws the entry of record: texts, the record's thumbnail at its own
    // size, the outcome's badge; its frame is still the black border until
    // SetLook. At a scale above 1 (the screen's device pixel ratio) the
    // picture has that many pixels per logical one and carries the ratio:
    // lines and texts are drawn at the screen's resolution, not enlarged.
    explicit Image_Item(const ClipRecord &record, qreal scale = 1,
                        const EntryColours &colours = {});

    // Draws the frame of look; Hot in highlight.
    void SetLook(Look look, const QColor &highlight);
    // None until the first SetLook.
    std::optional<Look> CurrentLook() const { return m_look; }

    // The retained picture, kWidth x kHeight logical pixels.
    const QImage &Picture() const { return m_picture; }

    static QFont TextFont();
    // The seven texts of an entry showing record, in drawing order (name,
    // duration, resolution, video, audio, start, stop), laid out with
    // TextFont().
    static QList<EntryText> LayOutTexts(const ClipRecord &record);
    // Where a thumbnail of frameSize shows a clip of width x height (any
    // size below 1 fills the frame), in the entry's coordinates.
    static QRect ThumbnailRect(QSize frameSize, int width, int height);
    // Where the outcome badge is drawn.
    static QRect MarkRect();
    // What resting the pointer on the entry shows: the whole path, and how
    // the last run ended for the clip.
    static QString HoverText(const ClipRecord &record);

private:
    void DrawMark(ClipOutcome outcome);

    QImage m_picture;
    QColor m_fill;
    std::optional<Look> m_look;
};

} // namespace orvo
