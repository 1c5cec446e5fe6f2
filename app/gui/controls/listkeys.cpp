// The clip list's keyboard: the current entry moves, selects and scrolls
// into view (see listpanel.h).
#include "core/cliplist.h"
#include "core/controlrules.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"

#include <QAccessible>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace orvo {

// Reads the current index of the selection model, which Qt keeps apart from the selection itself;
// -1 without a model or before any entry was made current.
int TListPanel::CurrentRow() const {
    return m_selection && m_selection->currentIndex().isValid() ? m_selection->currentIndex().row()
                                                                : -1;
}

void TListPanel::SetCurrent(const QModelIndex &clip) {
    const int before = CurrentRow();
    // NoUpdate moves only the current index, so each caller sets the selection on its own terms.
    m_selection->setCurrentIndex(clip, QItemSelectionModel::NoUpdate);
    // Both the old and the new row repaint, since PaintRows draws the focus frame on whichever row
    // is current.
    if (before >= 0)
        UpdateRow(before);
    if (!clip.isValid())
        return;
    UpdateRow(clip.row());
    // The accessibility focus moves only while the panel holds the keyboard focus, naming the row
    // as the child.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(clip.row());
        QAccessible::updateAccessibility(&focus);
    }
}

void TListPanel::keyPressEvent(QKeyEvent *event) {
    const int count = ItemCount();
    // Without the keypad flag, the arrows of the number pad compare equal to the plain ones in the
    // Space tests and in KeyTo.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // An empty list or a panel without a model hands every key to QWidget, which passes it on to
    // the parent.
    if (count == 0 || !m_selection) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int current = CurrentRow();
    // Whole entries that fit the panel, at least 1: with a pitch of 66, a panel 200 tall gives a
    // page of 3.
    const int page = qMax(1, height() / kItemPitch);
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up:
        target = current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        target = current - page;
        break;
    case Qt::Key_PageDown:
        target = current + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_Space:
        // Ctrl+Space toggles the current row and makes it the anchor; Space with other modifiers
        // does nothing, and neither case moves or scrolls.
        if (modifiers == Qt::ControlModifier && current >= 0) {
            SetSelected(current, !Selected(current));
            m_anchor = m_model->index(current);
            emit clipSelected(m_anchor);
        } else if (modifiers == Qt::NoModifier) {
            emit playPauseRequested();
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // With no current entry yet, any movement starts at the first.
    KeyTo(current < 0 ? 0 : qBound(0, target, count - 1), modifiers);
}

// Shift selects from the anchor to row (the anchor is row itself if there was none); no modifier
// selects row alone and anchors there; Ctrl alone keeps both the selection and the anchor and
// moves only the current entry.
void TListPanel::KeyTo(int row, Qt::KeyboardModifiers modifiers) {
    const QModelIndex clip = m_model->index(row);
    if (modifiers & Qt::ShiftModifier) {
        if (!m_anchor.isValid())
            m_anchor = clip;
        const int anchor = m_anchor.row();
        m_selection->select(
            QItemSelection(m_model->index(qMin(anchor, row)), m_model->index(qMax(anchor, row))),
            QItemSelectionModel::ClearAndSelect);
    } else if (!(modifiers & Qt::ControlModifier)) {
        m_selection->select(clip, QItemSelectionModel::ClearAndSelect);
        m_anchor = clip;
    }
    // The current entry is set before scrolling, so the repaints it asks for land on the area's
    // final place.
    SetCurrent(clip);
    ScrollToRow(row);
    // Ctrl moves are not reported, since they change nothing selected.
    if (!(modifiers & Qt::ControlModifier))
        emit clipSelected(clip);
}

// The thumb goes to the first place of its travel that scrolls enough
// entries out for row to show, or the last that scrolls few enough.
void TListPanel::ScrollToRow(int row) {
    // With no thumb or no travel the list never scrolls, so there is nothing to bring into view.
    if (!m_thumb || m_maxThumbTop <= m_minThumbTop)
        return;
    const QRect entry = RowRect(row);
    const auto scrolledAt = [this](int top) {
        return ScrolledEntries(top, m_minThumbTop, m_maxThumbTop, m_contentHeight, height());
    };
    const int scrolled = scrolledAt(m_thumb->y());
    const int viewTop = scrolled * kItemPitch;
    if (entry.top() < viewTop) {
        int top = m_thumb->y();
        // Steps up one pixel of travel at a time, because ScrolledEntries maps tops to whole
        // entries; it stops at the first top whose scrolled part no longer covers the entry's top.
        while (top > m_minThumbTop && scrolledAt(top) * kItemPitch > entry.top())
            --top;
        MoveThumb(top);
    } else if (entry.bottom() >= viewTop + height()) {
        int top = m_thumb->y();
        // Steps down until the view's bottom passes the entry's bottom, or the travel ends.
        while (top < m_maxThumbTop && scrolledAt(top) * kItemPitch + height() <= entry.bottom())
            ++top;
        MoveThumb(top);
    }
}

// Repaints the current row so its frame follows the focus; focusOutEvent does the same on leaving.
void TListPanel::focusInEvent(QFocusEvent *event) {
    if (CurrentRow() >= 0)
        UpdateRow(CurrentRow());
    QWidget::focusInEvent(event);
}

void TListPanel::focusOutEvent(QFocusEvent *event) {
    if (CurrentRow() >= 0)
        UpdateRow(CurrentRow());
    QWidget::focusOutEvent(event);
}

} // namespace orvo
