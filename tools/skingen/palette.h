#pragma once
// The colours of the default skins. `colours` holds the named colours that mean
// the same in every skin (the amber of the main action, the key colour, the
// device pictures' own colours); a Palette holds what one skin paints its
// surfaces, text and controls with: the light skin's and the dark one's for
// dark desktops. Both skins draw the same pictures in the same places.
#include <QColor>

namespace skingen {

namespace colours {
inline const QColor NavyDark(0x12, 0x2b, 0x48);
inline const QColor Navy(0x1d, 0x45, 0x6f);
inline const QColor Blue(0x2c, 0x6c, 0xa8);
inline const QColor Sky(0x5c, 0xa7, 0xe8);
inline const QColor Ice(234, 243, 250); // the group boxes' fill
inline const QColor Mist(0xd6, 0xe4, 0xf1);
inline const QColor Body(0xf3, 0xf7, 0xfb);
inline const QColor Card(0xff, 0xff, 0xff);
inline const QColor Line(0xb6, 0xca, 0xdd);
inline const QColor Ink(0x1a, 0x27, 0x37);
inline const QColor Muted(0x5d, 0x70, 0x86);
inline const QColor Amber(0xf3, 0x9a, 0x24);
inline const QColor AmberDark(0xd4, 0x76, 0x10);
inline const QColor Green(0x3b, 0xa7, 0x5a);
inline const QColor Red(0xd6, 0x44, 0x44);
inline const QColor ListBack(0xdc, 0xe7, 0xf1);
inline const QColor Key(255, 0, 255); // cut out of shaped parts and masks
} // namespace colours

// A button's chrome in one state: its face from top to bottom, its border,
// its icon and its label. Flat buttons fill with `top` alone; an invalid
// colour draws nothing.
struct ButtonColours {
    QColor top, bottom, border, icon, label;
};

struct Palette {
    // Window faces: the top of every window, the foot of the small windows
    // and of the main window; raised cards and the main window's foot band.
    QColor body, bodyEnd, mainEnd, card, foot;
    // Hairlines and borders, lines inside a card, shadows (drawn faint).
    QColor line, divider, shade;
    // Captions and notes; the discs of the main window's steps.
    QColor ink, muted, accent;
    // The title band.
    QColor bandTop, bandBottom, bandEdge, bandText, bandNote;
    // Buttons by style, indexed by State (normal, hover, down, disabled).
    ButtonColours tool[4], primary[4], flat[4];
    // The light across the upper half of a button, the hover sweep, the
    // face of an unchecked box.
    QColor toolGloss, primaryGloss, sheen, checkFill;
    // The clip list and its scroll bar (thumb and arrows: normal, hover, down).
    QColor list, listEdge, track, trackEdge, trackGroove, thumb[3], grip, arrow[3], arrowDown;
    // The time-line's groove and thumb (normal, then hover and down).
    QColor groove, grooveTop, knobTop, knob[2], knobBorder[2], knobGrip[2];
    // The tracks under the progress window's bars.
    QColor barTrack, barTrackTop;
    // The device pictures' stage: its light, its dark rim and the caption's
    // second line.
    QColor stageLight, stageDark, stageNote;
    // The companion's antialiased rim and its inner highlight.
    QColor rim, rimLight;
    // What the program paints itself in the skin's colours: the clip list's
    // entries and the profile editor's group boxes, each a fill and its text.
    QColor entry, entryText, group, groupText;
};

const Palette &LightPalette();
const Palette &DarkPalette();

} // namespace skingen
