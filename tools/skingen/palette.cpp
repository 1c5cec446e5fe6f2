/*
 * Builds the two skins' palettes, each once, as function-local statics returned by reference, so
 * every caller shares one Palette per skin for the program's whole run. The light palette takes
 * most of its surfaces from the shared named colours. The dark one sets its own slate values and
 * reuses only a few, such as the primary button's normal, hover and down rows, which match the
 * light skin's exactly. Each button style's array is filled in State order (normal, hover, down,
 * disabled), and each row gives top, bottom, border, icon and label.
 */
#include "palette.h"

namespace skingen {
namespace {

// A white of the given alpha, used for glosses, sweeps and highlights laid over other colours. 0
// is clear and 255 opaque, so White(90) lets about two thirds of what lies beneath show through.
QColor White(int alpha) {
    return QColor(255, 255, 255, alpha);
}

// Builds an opaque colour from a 0xRRGGBB value. OR-ing in the top byte forces alpha to 255
// whatever the caller put above the low 24 bits. For example, Hex(0x102030) gives red 0x10, green
// 0x20 and blue 0x30 at full alpha.
QColor Hex(unsigned rgb) {
    return QColor::fromRgb(rgb | 0xff000000u);
}

} // namespace

// The static is built on the first call and kept for the program's life. C++11 and later run that
// initialisation exactly once, even when several threads call at the same moment. The designated
// initialisers must follow Palette's member order, or the compiler rejects them.
const Palette &LightPalette() {
    // An empty {} in the flat rows leaves that QColor invalid. So a flat button in its normal and
    // disabled states gets no face and no border, only an icon and a label, and only hover and
    // down give it a fill.
    static const Palette palette{
        .body = colours::Body,
        .bodyEnd = Hex(0xe8eff6),
        .mainEnd = Hex(0xe9f0f7),
        .card = colours::Card,
        .foot = Hex(0xe2ebf4),
        .line = colours::Line,
        .divider = colours::Mist,
        .shade = colours::NavyDark,
        .ink = colours::Ink,
        .muted = colours::Muted,
        .accent = colours::Blue,
        .bandTop = colours::Navy,
        .bandBottom = colours::NavyDark,
        .bandEdge = Hex(0x0b1c30),
        .bandText = Qt::white,
        .bandNote = Hex(0xb8cde3),
        .tool = {{Qt::white, colours::Ice, colours::Line, colours::Navy, colours::Ink},
                 {Qt::white, Hex(0xd9ebfb), colours::Sky, colours::Blue, colours::Navy},
                 {Hex(0xc9dbec), colours::Mist, colours::Blue, colours::NavyDark,
                  colours::NavyDark},
                 {Hex(0xeef2f6), Hex(0xeef2f6), Hex(0xd3dce5), Hex(0xa9b6c3), Hex(0xa9b6c3)}},
        .primary = {{Hex(0xf8b14a), colours::AmberDark, Hex(0xb8620a), Qt::white, Qt::white},
                    {Hex(0xfcc46a), Hex(0xe9881c), Hex(0xb8620a), Qt::white, Qt::white},
                    {Hex(0xd67c12), Hex(0xc26c0c), Hex(0x9a5208), Qt::white, Qt::white},
                    {Hex(0xcfd7df), Hex(0xb7c2cd), Hex(0xa3afbb), White(210), White(210)}},
        .flat = {{{}, {}, {}, colours::Blue, colours::Ink},
                 {White(200), {}, colours::Line, colours::Sky.darker(115), colours::Ink},
                 {colours::Mist, {}, colours::Blue, colours::NavyDark, colours::Ink},
                 {{}, {}, {}, Hex(0xa9b6c3), Hex(0xa9b6c3)}},
        .toolGloss = White(90),
        .primaryGloss = White(50),
        .sheen = White(120),
        .checkFill = Qt::white,
        .list = colours::ListBack,
        .listEdge = Hex(0xc8d7e5),
        .track = Hex(0xe6eef6),
        .trackEdge = Hex(0xc5d5e4),
        .trackGroove = Hex(0xd6e2ee),
        .thumb = {Hex(0xa9bfd3), Hex(0x7fa3c4), Hex(0x5b86ae)},
        .grip = White(170),
        .arrow = {colours::Muted, colours::Blue, colours::NavyDark},
        .arrowDown = colours::Mist,
        .groove = Hex(0xc4d4e4),
        .grooveTop = Hex(0xa8bcd0),
        .knobTop = Qt::white,
        .knob = {colours::Ice, Hex(0xd9ebfb)},
        .knobBorder = {colours::Blue, colours::Sky.darker(110)},
        .knobGrip = {colours::Muted, colours::Blue},
        .barTrack = Hex(0xd9e5f0),
        .barTrackTop = Hex(0xbdcfe0),
        .stageLight = Hex(0x2f4c72),
        .stageDark = Hex(0x09121e),
        .stageNote = Hex(0x9fb6cf),
        .rim = QColor(0x0b, 0x1c, 0x30, 235),
        .rimLight = White(70),
        // As the program painted them before skins handed out these colours.
        .entry = Hex(0x808080),
        .entryText = Qt::black,
        .group = colours::Ice,
        .groupText = Qt::black,
    };
    // Every call hands back the same object, so a reference taken once stays valid for the
    // program's life.
    return palette;
}

// Slate surfaces a step apart, light ink, the light skin's blues lifted so
// that they read on the dark; the main action keeps its amber.
const Palette &DarkPalette() {
    // These locals feed the static below, which reads them only on the first call. They keep the
    // dark skin's blues, ink and disabled grey identical across the many fields that use them.
    const QColor sky(0x6c, 0xb4, 0xf0), skyLight(0x9a, 0xd0, 0xff), ink(0xe3, 0xea, 0xf2);
    const QColor disabled(0x63, 0x70, 0x80);
    // Where the light skin lifts a hovered flat button with a near-opaque white, this one uses
    // White(18), a barely visible lift over the slate. Shadows use plain black here rather than a
    // navy.
    static const Palette palette{
        .body = Hex(0x1f2630),
        .bodyEnd = Hex(0x1a2029),
        .mainEnd = Hex(0x1a2029),
        .card = Hex(0x28313d),
        .foot = Hex(0x171d25),
        .line = Hex(0x3c4857),
        .divider = Hex(0x354150),
        .shade = Qt::black,
        .ink = ink,
        .muted = Hex(0x9aabbf),
        .accent = Hex(0x3677b8),
        .bandTop = Hex(0x1a2c42),
        .bandBottom = Hex(0x101c2b),
        .bandEdge = Hex(0x060b11),
        .bandText = Hex(0xf2f6fa),
        .bandNote = Hex(0x9fb6cf),
        .tool = {{Hex(0x3a4654), Hex(0x2e3845), Hex(0x4b596b), Hex(0xcfe1f4), ink},
                 {Hex(0x404e60), Hex(0x2f4359), sky, skyLight, Qt::white},
                 {Hex(0x1c242e), Hex(0x222c38), Hex(0x3a7dc0), ink, ink},
                 {Hex(0x272e38), Hex(0x272e38), Hex(0x333c48), disabled, disabled}},
        .primary = {{Hex(0xf8b14a), colours::AmberDark, Hex(0xb8620a), Qt::white, Qt::white},
                    {Hex(0xfcc46a), Hex(0xe9881c), Hex(0xb8620a), Qt::white, Qt::white},
                    {Hex(0xd67c12), Hex(0xc26c0c), Hex(0x9a5208), Qt::white, Qt::white},
                    {Hex(0x3b4450), Hex(0x333b46), Hex(0x4a5462), White(120), White(120)}},
        .flat = {{{}, {}, {}, sky, ink},
                 {White(18), {}, Hex(0x3c4857), skyLight, ink},
                 {Hex(0x233041), {}, Hex(0x3a7dc0), ink, ink},
                 {{}, {}, {}, disabled, disabled}},
        .toolGloss = White(10),
        .primaryGloss = White(50),
        .sheen = White(60),
        .checkFill = Hex(0x161c24),
        .list = Hex(0x171d25),
        .listEdge = Hex(0x2b3541),
        .track = Hex(0x1d242d),
        .trackEdge = Hex(0x2e3846),
        .trackGroove = Hex(0x252e39),
        .thumb = {Hex(0x465567), Hex(0x58708a), Hex(0x6a8cb0)},
        .grip = White(120),
        .arrow = {Hex(0x8a9bb0), sky, Qt::white},
        .arrowDown = Hex(0x2a3644),
        .groove = Hex(0x131920),
        .grooveTop = Hex(0x0b0f14),
        .knobTop = Hex(0x5a6a7e),
        .knob = {Hex(0x3a4655), Hex(0x3d5268)},
        .knobBorder = {Hex(0x8aa3bf), sky},
        .knobGrip = {Hex(0xb5c3d3), skyLight},
        .barTrack = Hex(0x1b222b),
        .barTrackTop = Hex(0x141a21),
        .stageLight = Hex(0x27405f),
        .stageDark = Hex(0x05090f),
        .stageNote = Hex(0x9fb6cf),
        .rim = QColor(0, 0, 0, 235),
        .rimLight = White(40),
        .entry = Hex(0x2a3440),
        .entryText = ink,
        .group = Hex(0x28313d),
        .groupText = ink,
    };
    return palette;
}

} // namespace skingen
