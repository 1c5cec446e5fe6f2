#pragma once
// The clip list: a view of the clip list model (core/cliplist.h) that
// paints one entry per record (Image_Item, 388 x 64, at tops 2, 68, 134,
// ...) with a skinned scroll bar on its right. It scrolls by whole entries:
// the thumb's place on its travel chooses how many entries are scrolled
// out at the top, and the bottom of the scrolled area always stays on the
// list's bottom edge.
//
// The panel copies no record: it paints from the model's roles and keeps
// only the pictures of the entries in view and a page on either side
// (Image_Item), each drawn when it first comes near the view and dropped
// when its record changes or it goes further away. So painting and
// scrolling cost the same for 2,000 clips as for 5, and a clip costs the
// panel nothing while it is away from the view.
//
// The keyboard moves the current entry (framed in the skin's highlight
// colour while the list has the focus) with the arrows, Home, End, Page Up
// and Page Down, selecting it alone; Shift extends the selection from the
// anchor, Ctrl moves without selecting and Ctrl+Space toggles the current
// entry. The list scrolls to keep the current entry in view. Space alone
// asks for play or pause (playPauseRequested).
//
// Mouse: press selects (Shift extends from the anchor, Ctrl toggles), the
// wheel scrolls three entries a notch, a right-button release opens the
// context menu ("Preview clip", "Remove clip(s)", "Crop clip(s)", "Clear
// clip(s)", then the order in which folders are added: "Add folders by
// name" or "by date taken"), whose actions are named "Preview", "Remove",
// "Crop", "Clear", "OrderByName" and "OrderByDate" and reachable through
// ContextMenu(). The menu pops up without blocking, also from a right
// button beside the entries. A left press beside the entries is left to
// the window (which drags). The selection and the
// anchor are kept by record: rows inserted or removed before them do not
// move them to other clips. Resting the pointer on an entry shows its
// Image_Item::HoverText.
//
// It reports through signals: clipSelected (the pressed or keyed entry,
// or none after ClearItems and RemoveSelected), previewRequested and
// addOrderChosen from the menu, playPauseRequested from Space, and
// thumbnailWanted for an entry painted without a thumbnail (a clip of a
// many-file add, whose picture is taken only once it is seen).
// The menu's commands remove rows from the model; KeepSelected ("Crop")
// does so without a signal: a window that keeps a clip holds it in a
// QPersistentModelIndex, which becomes invalid when its row goes.
//
// A skin that leaves the thumb no travel (maximum top not above the
// minimum) keeps the list at its top: nothing divides by the travel. A list
// whose skin was never applied still lays out and selects entries; it
// cannot scroll. A list without a model is empty.
//
// The class lives in namespace orvo; see skin/skinclassname.h.
#include "gui/controls/focusframe.h"
#include "gui/controls/imageitem.h"

#include <QHash>
#include <QImage>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <utility>

class QItemSelection;
class QItemSelectionModel;
class QMenu;
class QTimer;

namespace orvo {

class ClipList;
class ListRows;
class StretchedImage;
class TImageButton;

class TListPanel : public QWidget {
    Q_OBJECT
public:
    explicit TListPanel(QWidget *parent = nullptr);
    ~TListPanel() override;

    // The records shown; the model outlives the panel or is taken away
    // first. The selection starts empty.
    void setModel(ClipList *model);
    ClipList *model() const { return m_model; }
    // Null without a model.
    QItemSelectionModel *selectionModel() const { return m_selection; }

    // Skin setters; each refuses a null bitmap, changing nothing, except the
    // arrow setters, for which a null bitmap removes the arrow.
    bool SetBackImage(const QImage &bitmap);   // its top-left colour fills the list
    bool SetBottomImage(const QImage &bitmap); // along the bottom of the visible list
    bool SetThumbImage(const QImage &bitmap);  // three frames: normal, hover, down
    bool SetTrackImage(const QImage &bitmap);  // stretched to the bar's height
    bool SetUpImage(const QImage &bitmap);
    bool SetDownImage(const QImage &bitmap);
    // Lays the scroll bar out; refused without track, thumb or background,
    // or with only one arrow.
    bool ApplySkin();
    // The entries' field and texts; entries are drawn again in them.
    void SetEntryColours(const EntryColours &colours);

    int ItemCount() const;
    bool Selected(int row) const;
    // The selected rows, in order.
    QList<int> SelectedRows() const;
    // The first selected row after deselecting the others; with nothing
    // selected, row 0 is selected and returned; invalid for an empty list.
    QModelIndex GetFirstSelected();
    void ClearItems();
    void RemoveSelected();
    void KeepSelected();
    // Scrolls by about `entries` (up when negative): the thumb moves to the
    // first place that scrolls that far, by one pixel at least.
    void ScrollEntries(int entries);
    // The first entry scrolled into view.
    int FirstVisibleRow() const;
    // Which order the menu shows as chosen.
    void SetAddByDate(bool byDate);

    // Where the entry of row is drawn, in ListArea()'s coordinates.
    static QRect RowRect(int row);

    TImageButton *Thumb() const { return m_thumb; }
    TImageButton *UpButton() const { return m_upButton; }
    TImageButton *DownButton() const { return m_downButton; }
    // The entries' surface, moved up as the list scrolls.
    QWidget *ListArea() const;
    QWidget *ScrollArea() const { return m_scrollArea; }
    int MinThumbTop() const { return m_minThumbTop; }
    int MaxThumbTop() const { return m_maxThumbTop; }
    int ContentHeight() const { return m_contentHeight; }

    // The entry the keyboard moves from, or -1.
    int CurrentRow() const;
    // The row that anchors Shift selection, or -1.
    int Anchor() const { return m_anchor.isValid() ? m_anchor.row() : -1; }
    QTimer *RepeatTimer() const { return m_repeatTimer; }
    QMenu *ContextMenu() const { return m_menu; }

signals:
    // An entry was pressed or added as the first one; invalid when the
    // selection went with ClearItems or RemoveSelected.
    void clipSelected(const QModelIndex &clip);
    // "Preview clip" from the menu.
    void previewRequested();
    // "Join selected clips" from the menu.
    void joinRequested();
    // An order for folder adds was chosen in the menu.
    void addOrderChosen(bool byDate);
    // The entry of clip was painted without a thumbnail.
    void thumbnailWanted(const QModelIndex &clip);
    // Space on the list.
    void playPauseRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class ListRows;

    TImageButton *MakeScrollButton(TImageButton *button, const QImage &bitmap, bool *ok);
    // Rows from firstChanged on moved or changed.
    void LayOut(int firstChanged);
    void LayOutScrollArea();
    void MoveThumb(int top);
    // Entries scrolled out at the top with the thumb at top.
    int ScrolledAt(int top) const;
    void ApplyScrollMapping();
    // Keeps the pictures of the rows near the view only.
    void DropPicturesOutOfView();
    // The first and last rows whose entries reach into the list area's
    // lines top to bottom (first > last for none).
    std::pair<int, int> RowsAcross(int top, int bottom) const;
    void RowsInserted(int first, int last);
    void RecordsChanged(int first, int last);
    void SelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void UpdateRow(int row);
    // Removes the rows whose selection is `selected`, last first.
    void RemoveRows(bool selected);
    void SetSelected(int row, bool selected);

    // The list area's side: painting, pointer and hover.
    void PaintRows(QPainter &painter, const QRect &exposed);
    // The row whose entry is at point of the list area, or -1.
    int RowAt(const QPoint &point) const;
    // The pointer is over row now (-1: over no entry).
    void PointerOver(int row);
    Image_Item::Look LookOf(int row) const;
    QString HoverText(int row) const;

    void EntryPressed(int row, QMouseEvent *event);
    void EntryReleased(QMouseEvent *event);
    void ThumbPressed(QMouseEvent *event);
    void ThumbMoved(QMouseEvent *event);
    void TrackPressed(QMouseEvent *event);
    void ArrowPressed(bool upward);
    void RepeatTick();
    void MenuCommand(QAction *action);
    // The keyboard's side (listkeys.cpp).
    void KeyTo(int row, Qt::KeyboardModifiers modifiers);
    void ScrollToRow(int row);
    void SetCurrent(const QModelIndex &clip);

    QPointer<ClipList> m_model;
    QItemSelectionModel *m_selection = nullptr;
    ListRows *m_listArea;
    QWidget *m_scrollArea;
    QImage m_background;
    QPixmap m_bottomImage;
    StretchedImage *m_trackImage = nullptr;
    TImageButton *m_thumb = nullptr;
    TImageButton *m_upButton = nullptr;
    TImageButton *m_downButton = nullptr;
    QTimer *m_repeatTimer = nullptr;
    QMenu *m_menu = nullptr;

    int m_wheelAngle = 0; // eighths of a degree not scrolled yet
    bool m_addByDate = false;
    int m_pressY = 0;
    int m_thumbTopAtPress = 0;
    int m_scrollWidth = 0;
    int m_contentHeight = 0;
    int m_minThumbTop = 0;
    int m_maxThumbTop = 0;
    bool m_repeatUpward = false;
    QPersistentModelIndex m_anchor;
    // The entry under the pointer. Its frame shows the pointer (m_hot) from
    // when the pointer enters it until a change of its selection, which
    // shows instead, as the last thing that happened to it.
    QPersistentModelIndex m_under;
    bool m_hot = false;
    // The pictures of the entries in view, by record id.
    QHash<quint64, Image_Item> m_pictures;
    EntryColours m_entryColours;
    FocusFrame m_focusFrame;
};

} // namespace orvo
