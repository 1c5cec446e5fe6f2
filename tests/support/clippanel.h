#pragma once
// The clip list panel as the user meets it: what an entry shows, what
// resting the pointer on it shows, and presses on it. Header-only, so that
// presses take the way the including test chose for the mouse
// (QTEST_QPA_MOUSE_HANDLING or not).
#include "gui/controls/listpanel.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace orvo::test {

// The picture the panel shows for row, which must be in view.
inline QImage shownEntry(TListPanel &panel, int row) {
    return panel.ListArea()->grab(TListPanel::RowRect(row)).toImage();
}

// Where a press on row's entry lands, in the list area.
inline QPoint entryPoint(int row) {
    return TListPanel::RowRect(row).topLeft() + QPoint(200, 30);
}

// The tool tip shown while the pointer rests on row's entry; empty when
// none shows.
inline QString hoverText(TListPanel &panel, int row) {
    QWidget *area = panel.ListArea();
    const QPoint at = entryPoint(row);
    QHelpEvent rest(QEvent::ToolTip, at, area->mapToGlobal(at));
    QCoreApplication::sendEvent(area, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

inline void clickEntry(TListPanel &panel, int row, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(panel.ListArea(), button, modifiers, entryPoint(row));
}

} // namespace orvo::test
