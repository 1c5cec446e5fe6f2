#pragma once
// The clip list: a column of clip entries (Image_Item, 388 x 64, at tops
// 2, 68, 134, ...) with a skinned scroll bar on its right. The list owns
// its entries. It scrolls by whole entries: the thumb's place on its travel
// chooses how many entries are scrolled out at the top, and the bottom of
// the scrolled area always stays on the list's bottom edge.
//
// Mouse only: press selects (Shift extends from the anchor, Ctrl toggles),
// a right-button release opens the context menu ("Preview clip", "Remove
// clip(s)", "Crop clip(s)", "Clear clip(s)"), whose actions are named
// "Preview", "Remove", "Crop" and "Clear" and reachable through
// ContextMenu(). The menu pops up without blocking.
//
// It reports through two signals: clipSelected (the pressed entry, or null
// after ClearItems and RemoveSelected) and previewRequested from the menu.
// KeepSelected ("Crop") destroys entries without a signal: a window that
// keeps an entry holds it in a QPointer, which is cleared when the entry is
// destroyed.
//
// A skin that leaves the thumb no travel (maximum top not above the
// minimum) keeps the list at its top: nothing divides by the travel. A list
// whose skin was never applied still adds, lays out and selects entries; it
// cannot scroll. Only the entries in view are shown (the others are hidden
// until scrolled into view), which keeps scrolling as fast for 500 entries
// as for 5.
//
// The class lives in namespace orvo; see skin/skinclassname.h.
#include <QImage>
#include <QList>
#include <QWidget>
#include <climits>

class QMenu;
class QTimer;

namespace orvo {

class Image_Item;
class StretchedImage;
class TImageButton;

class TListPanel : public QWidget {
    Q_OBJECT
public:
    explicit TListPanel(QWidget *parent = nullptr);
    ~TListPanel() override;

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

    // Appends an entry (ignored when null or already in the list). The first
    // entry is selected and reported; the user interface then processes its
    // pending events so that a batch shows up entry by entry.
    void AddItem(Image_Item *entry);
    Image_Item *GetItem(int index) const;
    int ItemCount() const { return int(m_entries.size()); }
    // The first selected entry after deselecting the others; with nothing
    // selected, entry 0 is selected and returned; null for an empty list.
    Image_Item *GetFirstSelected();
    void ClearItems();
    void RemoveSelected();
    void KeepSelected();

    TImageButton *Thumb() const { return m_thumb; }
    TImageButton *UpButton() const { return m_upButton; }
    TImageButton *DownButton() const { return m_downButton; }
    QWidget *ListArea() const { return m_listArea; }
    QWidget *ScrollArea() const { return m_scrollArea; }
    int MinThumbTop() const { return m_minThumbTop; }
    int MaxThumbTop() const { return m_maxThumbTop; }
    int ContentHeight() const { return m_contentHeight; }

    // Top of the entry that anchors Shift selection, or -1.
    int Anchor() const { return m_anchor; }
    QTimer *RepeatTimer() const { return m_repeatTimer; }
    QMenu *ContextMenu() const { return m_menu; }

signals:
    // An entry was pressed or added as the first one; null when the
    // selection went with ClearItems or RemoveSelected.
    void clipSelected(Image_Item *entry);
    // "Preview clip" from the menu.
    void previewRequested();
    // The entries' changes, each sent when the list already shows it, so
    // that a clip list kept in step with the entries can follow.
    void entryAdded(int index);
    void entryRemoved(int index);
    void entryPointsChanged(int index);
    void entriesCleared();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TImageButton *MakeScrollButton(TImageButton *button, const QImage &bitmap, bool *ok);
    void LayOut(int firstChanged);
    void LayOutScrollArea();
    void PlaceBottomImage();
    void MoveThumb(int top);
    void ApplyScrollMapping(int recheckFrom = INT_MAX);
    void ShowEntriesInView(int recheckFrom = INT_MAX);
    QList<Image_Item *> Selection() const;
    // Deletes the entries whose selection is selected, last first.
    void RemoveEntries(bool selected);

    void EntryPressed(Image_Item *entry, QMouseEvent *event);
    void EntryReleased(Image_Item *entry, QMouseEvent *event);
    void ThumbPressed(QMouseEvent *event);
    void ThumbMoved(QMouseEvent *event);
    void TrackPressed(QMouseEvent *event);
    void ArrowPressed(bool upward);
    void RepeatTick();
    void MenuCommand(QAction *action);

    QWidget *m_listArea;
    QWidget *m_scrollArea;
    QImage m_background;
    StretchedImage *m_bottomImage = nullptr;
    StretchedImage *m_trackImage = nullptr;
    TImageButton *m_thumb = nullptr;
    TImageButton *m_upButton = nullptr;
    TImageButton *m_downButton = nullptr;
    QTimer *m_repeatTimer = nullptr;
    QMenu *m_menu = nullptr;

    int m_pressY = 0;
    int m_thumbTopAtPress = 0;
    int m_scrollWidth = 0;
    int m_contentHeight = 0;
    int m_minThumbTop = 0;
    int m_maxThumbTop = 0;
    bool m_repeatUpward = false;
    int m_anchor = -1;
    QList<Image_Item *> m_entries;
    int m_shownFirst = 0;
    int m_shownLast = -1;
};

} // namespace orvo
