/*
 * Shows the rows of a ClipList model on an inner ListRows surface that is as tall as the rows
 * scrolled out plus the panel, and is shifted up by them. A skinned bar on the right (track,
 * thumb, optional arrows) moves that surface: every thumb move goes through MoveThumb, whose top
 * ScrolledEntries turns into a count of entries scrolled out. One picture per record id is cached,
 * built lazily while painting and pruned after each scroll change. The selection lives in a
 * QItemSelectionModel made for each model; its changes repaint the rows they touch. The skin
 * setters must come before ApplySkin, which fixes the thumb's travel; a resize later moves only
 * the bottom of that travel.
 */
#include "gui/controls/listpanel.h"

#include "core/clamp.h"
#include "core/cliplist.h"
#include "core/controlrules.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/stretchedimage.h"

#include <QActionGroup>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

namespace orvo {

// The surface the entries are painted on. Presses beside the entries are
// left to the parents, so that the window drags as it does on its own
// surface.
class ListRows : public QWidget {
public:
    // The surface is the panel's child, so the reference never outlives the panel. Mouse tracking
    // sends moves without a button held, which hover needs.
    explicit ListRows(TListPanel *panel) : QWidget(panel), m_panel(*panel) {
        setAutoFillBackground(true);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        m_panel.PaintRows(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent *event) override {
        const int row = m_panel.RowAt(event->position().toPoint());
        // A right press beside the entries is accepted, so its release still comes here and opens
        // the menu; any other press there is ignored and goes to the parent.
        m_pressedOnEntry = row >= 0;
        m_menuBeside = row < 0 && event->button() == Qt::RightButton;
        if (m_pressedOnEntry)
            m_panel.EntryPressed(row, event);
        else if (!m_menuBeside)
            event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        // A release goes to the panel only if its press was handled here.
        if (m_pressedOnEntry || m_menuBeside)
            m_panel.EntryReleased(event);
        else
            event->ignore();
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        m_panel.PointerOver(m_panel.RowAt(event->position().toPoint()));
        // Ignored after the hover update, so that the parents see the move too.
        event->ignore();
    }
    // Here as well as on the panel: a wheel event made by the program (not
    // the window system) does not travel to the parent.
    void wheelEvent(QWheelEvent *event) override { m_panel.wheelEvent(event); }
    void leaveEvent(QEvent *event) override {
        // Leaving the surface clears the hover frame.
        m_panel.PointerOver(-1);
        QWidget::leaveEvent(event);
    }
    bool event(QEvent *event) override {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const auto *help = static_cast<QHelpEvent *>(event);
        const int row = m_panel.RowAt(help->pos());
        // Beside the entries any tip shown is hidden, and the event is left to the parent.
        if (row < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The entry's rectangle bounds the tip: Qt hides it once the pointer leaves that
        // rectangle.
        QToolTip::showText(help->globalPos(), m_panel.HoverText(row), this,
                           TListPanel::RowRect(row));
        return true;
    }

private:
    TListPanel &m_panel;
    bool m_pressedOnEntry = false;
    bool m_menuBeside = false;
};

// Before any skin m_scrollWidth is 0, so LayOutScrollArea gives the entries the full width.
TListPanel::TListPanel(QWidget *parent)
    : QWidget(parent), m_listArea(new ListRows(this)), m_scrollArea(new QWidget(this)) {
    setFocusPolicy(Qt::StrongFocus);
    LayOutScrollArea();
}

TListPanel::~TListPanel() {
    // The timer is stopped, so no tick can reach a panel being torn down.
    if (m_repeatTimer)
        m_repeatTimer->stop();
}

void TListPanel::setModel(ClipList *model) {
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // The old selection model belongs to the old model, so it goes; the cached pictures are keyed
    // by the old model's ids, so they go as well.
    delete m_selection;
    m_selection = nullptr;
    m_model = model;
    m_pictures.clear();
    m_anchor = m_under = QPersistentModelIndex();
    m_hot = false;
    if (model) {
        m_selection = new QItemSelectionModel(model, this);
        connect(m_selection, &QItemSelectionModel::selectionChanged, this,
                &TListPanel::SelectionChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { RowsInserted(first, last); });
        // Only the first removed row matters: every row from there on moved up, and LayOut
        // repaints from it.
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first) { LayOut(first); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &top, const QModelIndex &bottom) {
                    RecordsChanged(top.row(), bottom.row());
                });
    }
    // Sets the content height for the new model (0 without one) and fixes the scroll mapping.
    LayOut(0);
}

int TListPanel::ItemCount() const {
    return m_model ? m_model->count() : 0;
}

bool TListPanel::SetBackImage(const QImage &bitmap) {
    // The background is only stored: ApplySkin takes its top-left colour and refuses to run
    // without it.
    if (bitmap.isNull())
        return false;
    m_background = bitmap;
    return true;
}

bool TListPanel::SetBottomImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    m_bottomImage = QPixmap::fromImage(bitmap);
    m_listArea->update();
    return true;
}

// Reuses the given button or makes one on the bar. The strip holds three frames side by side, so a
// strip 48 by 20 logical pixels gives frames of 16 by 20.
TImageButton *TListPanel::MakeScrollButton(TImageButton *button, const QImage &bitmap, bool *ok) {
    if (!button)
        button = new TImageButton(m_scrollArea);
    // The keyboard scrolls by moving the current entry, not through the bar.
    button->setFocusPolicy(Qt::NoFocus);
    // Three frames, measured in logical pixels where the strip is drawn for a screen scale.
    const QSize size = bitmap.deviceIndependentSize().toSize();
    *ok = button->SetImage(bitmap, size.width() / 3, size.height(), false, true, true, false);
    return button;
}

bool TListPanel::SetThumbImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    // Signals are connected only when the thumb is first made, so a second skin does not connect
    // them twice.
    const bool created = !m_thumb;
    bool ok = false;
    m_thumb = MakeScrollButton(m_thumb, bitmap, &ok);
    if (created) {
        connect(m_thumb, &TImageButton::mouseDown, this, &TListPanel::ThumbPressed);
        connect(m_thumb, &TImageButton::mouseMove, this, &TListPanel::ThumbMoved);
    }
    return ok;
}

bool TListPanel::SetTrackImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    // The track is made once and kept below the thumb and arrows; its width comes from the image
    // here, and LayOutScrollArea sets its height.
    if (!m_trackImage) {
        m_trackImage = new StretchedImage(m_scrollArea);
        m_trackImage->SetStretch(true);
        m_trackImage->lower();
        connect(m_trackImage, &StretchedImage::pressed, this, &TListPanel::TrackPressed);
    }
    m_trackImage->SetPicture(QPixmap::fromImage(bitmap));
    m_trackImage->resize(qRound(bitmap.deviceIndependentSize().width()), m_trackImage->height());
    return true;
}

bool TListPanel::SetUpImage(const QImage &bitmap) {
    // A null bitmap removes the arrow and still succeeds; ApplySkin then needs the other arrow
    // gone too.
    if (bitmap.isNull()) {
        delete m_upButton;
        m_upButton = nullptr;
        return true;
    }
    const bool created = !m_upButton;
    bool ok = false;
    m_upButton = MakeScrollButton(m_upButton, bitmap, &ok);
    if (created) {
        connect(m_upButton, &TImageButton::mouseDown, this, [this] { ArrowPressed(true); });
        // Letting go of the arrow ends the auto-repeat that ArrowPressed started.
        connect(m_upButton, &TImageButton::mouseUp, this, [this] {
            if (m_repeatTimer)
                m_repeatTimer->stop();
        });
    }
    return ok;
}

bool TListPanel::SetDownImage(const QImage &bitmap) {
    if (bitmap.isNull()) {
        delete m_downButton;
        m_downButton = nullptr;
        return true;
    }
    const bool created = !m_downButton;
    bool ok = false;
    m_downButton = MakeScrollButton(m_downButton, bitmap, &ok);
    if (created) {
        connect(m_downButton, &TImageButton::mouseDown, this, [this] { ArrowPressed(false); });
        connect(m_downButton, &TImageButton::mouseUp, this, [this] {
            if (m_repeatTimer)
                m_repeatTimer->stop();
        });
    }
    return ok;
}

void TListPanel::SetEntryColours(const EntryColours &colours) {
    m_entryColours = colours;
    // Dropping every picture makes each entry draw again in the new colours the next time it is
    // painted.
    m_pictures.clear();
    m_listArea->update();
}

bool TListPanel::ApplySkin() {
    // The last test holds when exactly one arrow exists.
    if (!m_trackImage || !m_thumb || m_background.isNull() || (!m_upButton != !m_downButton))
        return false;
    m_scrollWidth = qRound(m_trackImage->Picture().deviceIndependentSize().width());
    m_minThumbTop = 0;
    // The travel runs from below the up arrow to one thumb height above the down arrow: a panel
    // 300 tall with 16-pixel arrows and a 20-pixel thumb gives tops 16 to 264.
    m_maxThumbTop = height() - m_thumb->height();
    if (m_upButton) {
        m_minThumbTop += m_upButton->height();
        m_maxThumbTop -= m_downButton->height();
    }
    m_thumb->raise();
    // The thumb starts at the top of its travel, so the list shows its first entry.
    m_thumb->move(0, Clamp(0, m_minThumbTop, m_maxThumbTop));
    QPalette palette = m_listArea->palette();
    // The surface fills its background with this colour (autoFillBackground).
    palette.setColor(QPalette::Window, m_background.pixelColor(0, 0));
    m_listArea->setPalette(palette);
    LayOutScrollArea();
    ApplyScrollMapping();
    return true;
}

QWidget *TListPanel::ListArea() const {
    return m_listArea;
}

void TListPanel::LayOutScrollArea() {
    const int h = height();
    // The bar takes the right edge, m_scrollWidth wide and the panel's full height.
    m_scrollArea->setGeometry(width() - m_scrollWidth, 0, m_scrollWidth, h);
    const int upHeight = m_upButton ? m_upButton->height() : 0;
    const int downHeight = m_downButton ? m_downButton->height() : 0;
    if (m_upButton)
        m_upButton->setGeometry(0, 0, m_scrollWidth, upHeight);
    if (m_downButton)
        m_downButton->setGeometry(0, h - downHeight, m_scrollWidth, downHeight);
    if (m_trackImage)
        m_trackImage->setGeometry(0, upHeight, m_scrollWidth, h - upHeight - downHeight);
    // With a thumb, ApplyScrollMapping places the entries' surface instead, since its height
    // depends on the scroll.
    if (!m_thumb) {
        m_listArea->setGeometry(0, 0, width() - m_scrollWidth, h);
        DropPicturesOutOfView();
    }
}

void TListPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    LayOutScrollArea();
    if (!m_thumb)
        return;
    // Only the bottom of the travel depends on the height; MoveThumb then clamps the thumb into
    // the new travel and maps it again.
    m_maxThumbTop = height() - m_thumb->height() - (m_downButton ? m_downButton->height() : 0);
    MoveThumb(m_thumb->y());
}

void TListPanel::wheelEvent(QWheelEvent *event) {
    // Angles add up until they make a notch of 120, and the rest is kept: three deltas of 40 make
    // one notch, which scrolls 3 entries up. Division truncates toward zero, so -130 gives one
    // notch down and keeps -10.
    m_wheelAngle += event->angleDelta().y();
    const int notches = m_wheelAngle / 120;
    m_wheelAngle -= notches * 120;
    ScrollEntries(-3 * notches);
    event->accept();
}

int TListPanel::ScrolledAt(int top) const {
    return ScrolledEntries(top, m_minThumbTop, m_maxThumbTop, m_contentHeight, height());
}

int TListPanel::FirstVisibleRow() const {
    // A list without a thumb cannot scroll, so its first row is always in view.
    return m_thumb ? ScrolledAt(m_thumb->y()) : 0;
}

void TListPanel::ScrollEntries(int entries) {
    // If even the bottom of the travel scrolls no entry out, the whole list fits and nothing
    // moves.
    if (!m_thumb || entries == 0 || ScrolledAt(m_maxThumbTop) == 0)
        return;
    const int step = entries > 0 ? 1 : -1;
    const int wanted = ScrolledAt(m_thumb->y()) + entries;
    // Starting one pixel past the thumb makes every call move it at least one pixel. The walk
    // stops at the first top that reaches the wanted count or at the end of the travel.
    int top = m_thumb->y() + step;
    while (top > m_minThumbTop && top < m_maxThumbTop &&
           (step > 0 ? ScrolledAt(top) < wanted : ScrolledAt(top) > wanted))
        top += step;
    MoveThumb(top);
}

void TListPanel::SetAddByDate(bool byDate) {
    m_addByDate = byDate;
    // The actions are found by the object names that EntryReleased gives them; without a menu yet,
    // the value is applied when the menu is built.
    if (m_menu)
        m_menu->findChild<QAction *>(byDate ? "OrderByDate" : "OrderByName")->setChecked(true);
}

void TListPanel::MoveThumb(int top) {
    // Every thumb move passes through here, so the entries always follow the thumb.
    m_thumb->move(m_thumb->x(), Clamp(top, m_minThumbTop, m_maxThumbTop));
    ApplyScrollMapping();
}

// The list area is as tall as the entries scrolled out plus the list, and
// moves up by them; the bottom strip is painted on its bottom edge.
void TListPanel::ApplyScrollMapping() {
    if (m_thumb) {
        const int scrolled = ScrolledAt(m_thumb->y());
        // With 3 entries scrolled and a pitch of 66, the area sits at y -198 and is 198 pixels
        // taller than the panel, so its bottom stays on the panel's bottom edge.
        m_listArea->setGeometry(0, -scrolled * kItemPitch, width() - m_scrollWidth,
                                scrolled * kItemPitch + height());
    }
    DropPicturesOutOfView();
}

// Only the rows in view and a page on either side keep a picture, so that
// a list of any length holds a few; a row scrolled back into view within a
// page is painted as it was, one further away draws its own again.
void TListPanel::DropPicturesOutOfView() {
    if (m_pictures.isEmpty())
        return;
    const int top = -m_listArea->y();
    const auto [first, last] = RowsAcross(top - height(), top + 2 * height() - 1);
    QSet<quint64> kept;
    for (int row = first; row <= last; ++row)
        kept.insert(m_model->index(row).data(ClipList::IdRole).toULongLong());
    for (auto it = m_pictures.begin(); it != m_pictures.end();)
        it = kept.contains(it.key()) ? std::next(it) : m_pictures.erase(it);
}

std::pair<int, int> TListPanel::RowsAcross(int top, int bottom) const {
    // The division is rounded toward zero and then raised to 0. A row whose rectangle ends above
    // top (the gap between entries) is skipped.
    int first = qMax(0, (top - kListTopMargin) / kItemPitch);
    if (RowRect(first).bottom() < top)
        ++first;
    // last is -1 when bottom lies in the top margin, and it is capped at the last row, so first >
    // last means no row.
    const int last = bottom < kListTopMargin ? -1 : (bottom - kListTopMargin) / kItemPitch;
    return {first, qMin(last, ItemCount() - 1)};
}

// Rows before firstChanged kept their places, so only the rest repaint.
void TListPanel::LayOut(int firstChanged) {
    // Every entry takes one pitch, so 10 clips need 10 pitches of content.
    m_contentHeight = ItemCount() * kItemPitch;
    ApplyScrollMapping();
    const int top = RowRect(firstChanged).top();
    // The repaint runs from the first changed row's top to the bottom of the area, which covers
    // rows that moved up or down.
    m_listArea->update(0, top, m_listArea->width(), m_listArea->height() - top);
}

void TListPanel::RowsInserted(int first, int last) {
    // The inserted count equals the whole count only when the list was empty before.
    LayOut(first);
    // The first clip of an empty list is selected and reported. No event
    // processing here: a command waiting in the queue must not run in the
    // middle of an append; the entry is painted when control returns to
    // the event loop.
    if (ItemCount() != last - first + 1)
        return;
    const QModelIndex clip = m_model->index(first);
    SetSelected(first, true);
    SetCurrent(clip);
    m_anchor = clip;
    emit clipSelected(clip);
}

void TListPanel::RecordsChanged(int first, int last) {
    for (int row = first; row <= last; ++row) {
        // Dropping the picture makes the row draw again from the changed record when it repaints.
        m_pictures.remove(m_model->index(row).data(ClipList::IdRole).toULongLong());
        UpdateRow(row);
    }
}

void TListPanel::SelectionChanged(const QItemSelection &selected,
                                  const QItemSelection &deselected) {
    // Rows that were deselected need a repaint as much as those selected.
    for (const QItemSelection &ranges : {selected, deselected})
        for (const QItemSelectionRange &range : ranges)
            for (int row = range.top(); row <= range.bottom(); ++row) {
                // A selection change shows over the pointer's frame.
                if (m_under.isValid() && m_under.row() == row)
                    m_hot = false;
                UpdateRow(row);
            }
}

QRect TListPanel::RowRect(int row) {
    // Entries start 2 pixels from the left and kListTopMargin from the top, one kItemPitch apart.
    return QRect(2, row * kItemPitch + kListTopMargin, Image_Item::kWidth, Image_Item::kHeight);
}

void TListPanel::UpdateRow(int row) {
    m_listArea->update(RowRect(row));
}

int TListPanel::RowAt(const QPoint &point) const {
    if (point.y() < kListTopMargin)
        return -1;
    // The division finds the candidate row; the rectangle test then rejects the gaps between
    // entries and points below the last row.
    const int row = (point.y() - kListTopMargin) / kItemPitch;
    return row < ItemCount() && RowRect(row).contains(point) ? row : -1;
}

Image_Item::Look TListPanel::LookOf(int row) const {
    // Hover wins over selection until a selection change clears m_hot.
    if (m_hot && m_under.isValid() && m_under.row() == row)
        return Image_Item::Look::Hot;
    return Selected(row) ? Image_Item::Look::Selected : Image_Item::Look::Normal;
}

void TListPanel::PaintRows(QPainter &painter, const QRect &exposed) {
    // The area's bottom is always the panel's bottom, so the strip drawn there stays on the
    // visible bottom edge.
    if (!m_bottomImage.isNull())
        painter.drawPixmap(
            0, m_listArea->height() - qRound(m_bottomImage.deviceIndependentSize().height()),
            m_bottomImage);
    const auto [first, last] = RowsAcross(exposed.top(), exposed.bottom());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row);
        const quint64 id = index.data(ClipList::IdRole).toULongLong();
        auto picture = m_pictures.find(id);
        // A picture is built on the first paint of its record, with the screen's pixel ratio and
        // the current colours.
        if (picture == m_pictures.end())
            picture = m_pictures.emplace(id, index.data(ClipList::RecordRole).value<ClipRecord>(),
                                         devicePixelRatioF(), m_entryColours);
        // The request goes out each time the row is painted while its thumbnail role holds a null
        // image.
        if (index.data(ClipList::ThumbnailRole).value<QImage>().isNull())
            emit thumbnailWanted(index);
        const Image_Item::Look look = LookOf(row);
        // The look is set again only when it differs from the cached one.
        if (picture->CurrentLook() != look)
            picture->SetLook(look, palette().color(QPalette::Highlight));
        painter.drawImage(RowRect(row).topLeft(), picture->Picture());
        if (row == CurrentRow())
            m_focusFrame.paint(painter, *this, RowRect(row).adjusted(3, 3, -3, -3));
    }
}

void TListPanel::PointerOver(int row) {
    const QModelIndex under = row >= 0 ? m_model->index(row) : QModelIndex();
    // Hovering the same entry again changes nothing and repaints nothing.
    if (m_under == under)
        return;
    if (m_under.isValid())
        UpdateRow(m_under.row());
    m_under = under;
    // Entering an entry makes its hover frame show again, even if a selection change had hidden it
    // before.
    m_hot = under.isValid();
    if (under.isValid())
        UpdateRow(row);
}

QString TListPanel::HoverText(int row) const {
    return Image_Item::HoverText(
        m_model->index(row).data(ClipList::RecordRole).value<ClipRecord>());
}

bool TListPanel::Selected(int row) const {
    return m_selection && m_selection->isRowSelected(row);
}

QList<int> TListPanel::SelectedRows() const {
    QList<int> rows;
    if (!m_selection)
        return rows;
    // The ranges come in the order they were selected, not in row order, so the rows are sorted
    // after.
    for (const QItemSelectionRange &range : m_selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TListPanel::SetSelected(int row, bool selected) {
    // Needs a model: m_selection is null without one.
    m_selection->select(m_model->index(row),
                        selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QModelIndex TListPanel::GetFirstSelected() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        if (ItemCount() == 0)
            return {};
        // With nothing selected, row 0 is selected and returned; with rows 2 and 5 selected, 5 is
        // deselected and 2 returned.
        SetSelected(0, true);
        return m_model->index(0);
    }
    for (qsizetype i = 1; i < rows.size(); ++i)
        SetSelected(rows.at(i), false);
    return m_model->index(rows.first());
}

void TListPanel::ClearItems() {
    if (m_model)
        m_model->clear();
    // The anchor is dropped and no clip is reported selected.
    m_anchor = QPersistentModelIndex();
    emit clipSelected(QModelIndex());
}

void TListPanel::RemoveRows(bool selected) {
    // Works up from the bottom so that removals do not shift the rows still to be checked. Each
    // run of neighbours goes in one call: with rows 1, 2 and 5 selected, removeRows(5, 1) comes
    // first, then removeRows(1, 2).
    for (int row = ItemCount() - 1; row >= 0; --row) {
        if (Selected(row) != selected)
            continue;
        int first = row;
        while (first > 0 && Selected(first - 1) == selected)
            --first;
        m_model->removeRows(first, row - first + 1);
        // The loop's decrement then resumes just above the removed run.
        row = first;
    }
}

void TListPanel::RemoveSelected() {
    RemoveRows(true);
    m_anchor = QPersistentModelIndex();
    emit clipSelected(QModelIndex());
}

void TListPanel::KeepSelected() {
    RemoveRows(false);
    // Unlike RemoveSelected, no clip is reported here.
    m_anchor = QPersistentModelIndex();
}

void TListPanel::EntryPressed(int row, QMouseEvent *event) {
    const QModelIndex clip = m_model->index(row);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) {
        // Shift with an anchor replaces the selection with the range anchor..row, both ends
        // included; the anchor stays where it was.
        if (m_anchor.isValid()) {
            m_selection->clearSelection();
            const int anchor = m_anchor.row();
            m_selection->select(QItemSelection(m_model->index(qMin(anchor, row)),
                                               m_model->index(qMax(anchor, row))),
                                QItemSelectionModel::Select);
        } else {
            m_anchor = clip;
        }
        SetSelected(row, true);
    } else if (modifiers & Qt::ControlModifier) {
        SetSelected(row, !Selected(row));
        m_anchor = clip;
    } else if (event->button() == Qt::LeftButton) {
        m_selection->select(clip, QItemSelectionModel::ClearAndSelect);
        m_anchor = clip;
    } else {
        // Any other plain press, such as the right button, keeps the selection for the menu and
        // moves only the anchor and the current entry.
        m_anchor = clip;
    }
    SetCurrent(clip);
    emit clipSelected(clip);
}

void TListPanel::EntryReleased(QMouseEvent *event) {
    if (event->button() != Qt::RightButton)
        return;
    // The menu is built on the first right release and kept after that.
    if (!m_menu) {
        m_menu = new QMenu(this);
        const auto add = [this](const QString &caption, const QString &name) {
            m_menu->addAction(caption)->setObjectName(name);
        };
        add(tr("Preview clip"), QStringLiteral("Preview"));
        m_menu->addSeparator();
        add(tr("Remove clip(s)"), QStringLiteral("Remove"));
        add(tr("Crop clip(s)"), QStringLiteral("Crop"));
        add(tr("Clear clip(s)"), QStringLiteral("Clear"));
        // The main window's key for it is shown beside it.
        add(tr("Join selected clips") + QStringLiteral("\tCtrl+J"), QStringLiteral("Join"));
        m_menu->addSeparator();
        auto *order = new QActionGroup(m_menu);
        add(tr("Add folders by name"), QStringLiteral("OrderByName"));
        add(tr("Add folders by date taken"), QStringLiteral("OrderByDate"));
        // The last two actions are the two add orders; their group makes them exclusive.
        for (QAction *action : m_menu->actions().mid(m_menu->actions().size() - 2)) {
            action->setCheckable(true);
            order->addAction(action);
        }
        // Shows the order chosen before the menu existed.
        SetAddByDate(m_addByDate);
        connect(m_menu, &QMenu::triggered, this, &TListPanel::MenuCommand);
    }
    // popup returns at once; the chosen action arrives through MenuCommand.
    m_menu->popup(event->globalPosition().toPoint());
}

void TListPanel::MenuCommand(QAction *action) {
    // Commands are told apart by the object names set when the menu was built.
    const QString name = action->objectName();
    if (name == QLatin1String("Preview"))
        emit previewRequested();
    else if (name == QLatin1String("Remove"))
        RemoveSelected();
    else if (name == QLatin1String("Crop"))
        KeepSelected();
    else if (name == QLatin1String("Clear"))
        ClearItems();
    else if (name == QLatin1String("Join"))
        emit joinRequested();
    else if (name == QLatin1String("OrderByName") || name == QLatin1String("OrderByDate"))
        emit addOrderChosen(m_addByDate = name == QLatin1String("OrderByDate"));
}

void TListPanel::ThumbPressed(QMouseEvent *event) {
    // Global coordinates, because the thumb moves under the pointer and a position taken on the
    // thumb would shift with it.
    m_pressY = event->globalPosition().toPoint().y();
    m_thumbTopAtPress = m_thumb->y();
}

void TListPanel::ThumbMoved(QMouseEvent *event) {
    // Moves count only while the thumb is held; the thumb follows the pointer's movement since the
    // press.
    if (!m_thumb->Pressed())
        return;
    MoveThumb(m_thumbTopAtPress + (event->globalPosition().toPoint().y() - m_pressY));
}

void TListPanel::TrackPressed(QMouseEvent *event) {
    if (!m_thumb)
        return;
    const int y = event->position().toPoint().y();
    // The press position is in the track's coordinates.
    MoveThumb(TrackClickTop(y, m_thumb->height(), m_minThumbTop, m_maxThumbTop));
}

void TListPanel::ArrowPressed(bool upward) {
    if (!m_thumb || !ArrowsMayMove(m_contentHeight, height()))
        return;
    // The thumb moves one pixel at once, then repeats after 500 ms and every 100 ms from then on
    // (RepeatTick), until the arrow is let go.
    MoveThumb(m_thumb->y() + (upward ? -1 : 1));
    m_repeatUpward = upward;
    if (!m_repeatTimer) {
        m_repeatTimer = new QTimer(this);
        connect(m_repeatTimer, &QTimer::timeout, this, &TListPanel::RepeatTick);
    }
    m_repeatTimer->setInterval(500);
    m_repeatTimer->start();
}

void TListPanel::RepeatTick() {
    // After the first tick, the pace becomes the faster repeat.
    m_repeatTimer->setInterval(100);
    MoveThumb(m_thumb->y() + (m_repeatUpward ? -1 : 1));
}

} // namespace orvo
