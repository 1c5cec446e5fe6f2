// The clip list as a view of the clip list model: layout, selection with the
// mouse and its staying with its clips while rows come and go, repainting a
// changed record, the context menu and its commands, the messages to the
// parent, and scrolling by thumb, track and arrows.
#include "controlkit.h"

#include "core/cliplist.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/imageitem.h"
#include "gui/controls/listpanel.h"
#include "support/clippanel.h"
#include "support/cliprecords.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QWheelEvent>

using namespace orvo;
using controlkit::Strip;

namespace {

// The background strip's only colour; backgroundAndBottomImage expects it both in the list area's
// Window palette role and in the pixels painted beside and below the entries.
const QColor kBack(30, 40, 50);
// Frame colour of a selected entry, as Frame reads it at the entry's left edge.
const QColor kLime(0, 255, 0);
// Frame colour of an entry that is neither selected nor under the pointer.
const QColor kGrey(128, 128, 128);
// Default thumb height in logical pixels: with a list 300 high and no arrows the thumb travels
// from 0 to 300 - 20 = 280, the MaxThumbTop the scrolling tests expect.
constexpr int kThumbHeight = 20;
// Arrow strip height: with both arrows the thumb's travel starts at 16 and ends at 300 - 20 - 16 =
// 264, as arrowSteps checks.
constexpr int kArrowHeight = 16;

// Which strips Build hands to the list. The defaults (thumb, track and background, no arrows, no
// bottom strip) are the smallest set that applySkinRefusals shows ApplySkin accepts.
struct Skin {
    bool thumb = true;
    bool track = true;
    bool back = true;
    bool up = false;
    bool down = false;
    bool bottom = false;
    int thumbHeight = kThumbHeight;
    qreal scale = 1; // the strips drawn for a screen of this scale
};

// A strip of frames w x h logical pixels drawn at a scale.
QImage ScaledStrip(const QList<QColor> &frames, int w, int h, qreal scale) {
    // Strip is given device pixels, so the size is multiplied by the scale and rounded: 16 x 20 at
    // 1.5 becomes 24 x 30.
    QImage strip = Strip(frames, qRound(w * scale), qRound(h * scale));
    // The ratio brings the image's logical size back to w x h, which is what partsOfAScale expects
    // the scroll bar to be laid out by.
    strip.setDevicePixelRatio(scale);
    return strip;
}

// Clip n of a test's list: its own path, a dark blue thumbnail.
ClipRecord NewClip(int n) {
    // Each clip is 60 long and 320x240. Its path is the only thing that tells clips apart in Paths
    // and selectedPaths.
    return test::reportedClip(QString("clip%1.avi").arg(n), 60, 320, 240);
}

// Top of entry index in list-area coordinates: rows are 66 apart (a 64-high entry plus a 2-pixel
// gap) after a 2-pixel margin, so row 3 starts at 200.
int Top(int index) {
    return index * 66 + 2;
}

} // namespace

// init builds a fresh window, model and (through Build or NewList) list for every test, and
// cleanup deletes them all with the window. The tests therefore share no state beyond these
// pointers, which only live for one test.
class ClipListPanel : public QObject {
    Q_OBJECT
    controlkit::MessageLog *m_window = nullptr;
    // Parented to the window, so the model dies with it in cleanup.
    ClipList *m_clips = nullptr;
    TListPanel *m_list = nullptr;
    // What the list reported: clipSelected (the row, -1 for none, in order)
    // and previewRequested.
    QList<int> m_selects;
    // How many times previewRequested has been emitted.
    int m_previews = 0;

    // The report records are cleared and the signals connected before any clip is appended. This
    // lets the first append's own clipSelected report be counted, as
    // firstEntryIsSelectedAndReported expects Selects() == {0}.
    TListPanel *NewList() {
        m_selects.clear();
        m_previews = 0;
        auto *list = new TListPanel(m_window);
        list->setModel(m_clips);
        // row() of an invalid index is -1, so a report of no clip is recorded as -1.
        connect(list, &TListPanel::clipSelected, this,
                [this](const QModelIndex &clip) { m_selects.append(clip.row()); });
        connect(list, &TListPanel::previewRequested, this, [this] { ++m_previews; });
        return list;
    }

    // A list 420 wide in the window at (10, 10), skinned as asked.
    bool Build(int height, const Skin &skin = {}) {
        // Every setter and ApplySkin is folded into ok with &=, so one refusal makes Build return
        // false. The list is still resized, placed and shown regardless, and applySkinRefusals
        // relies on that to check the entries are painted without a skin.
        m_list = NewList();
        const qreal scale = skin.scale;
        const QImage buttonStrip =
            ScaledStrip({Qt::gray, Qt::lightGray, Qt::white}, 16, kArrowHeight, scale);
        bool ok = true;
        if (skin.back)
            ok &= m_list->SetBackImage(ScaledStrip({kBack}, 10, 10, scale));
        if (skin.bottom)
            ok &= m_list->SetBottomImage(ScaledStrip({Qt::yellow}, 50, 12, scale));
        if (skin.thumb)
            ok &= m_list->SetThumbImage(
                ScaledStrip({Qt::darkGray, Qt::gray, Qt::black}, 16, skin.thumbHeight, scale));
        if (skin.track)
            ok &= m_list->SetTrackImage(ScaledStrip({Qt::darkGreen}, 16, 10, scale));
        // The arrows are always set, with an empty image when absent. skinSettersRefuseNoBitmap
        // shows these two setters accept an empty image, so only ApplySkin can refuse an arrow set
        // (for example one arrow without the other).
        ok &= m_list->SetUpImage(skin.up ? buttonStrip : QImage());
        ok &= m_list->SetDownImage(skin.down ? buttonStrip : QImage());
        // 420 wide: with the 16-wide scroll area the list area is 404 wide (partsOfAScale).
        m_list->resize(420, height);
        m_list->move(10, 10);
        ok &= m_list->ApplySkin();
        m_list->show();
        return ok;
    }
    // Appends count clips, numbered on from those in the list; each is
    // followed by its persistent index.
    QList<QPersistentModelIndex> Fill(int count) {
        // Each QPersistentModelIndex follows its clip through later insertions and removals, and
        // goes invalid once the clip is removed, as contextMenu and removeKeepsOrder check.
        QList<QPersistentModelIndex> clips;
        for (int i = 0; i < count; ++i) {
            // The number is the model's current count, so names continue from the list. After a
            // removal a later Fill can reuse a number already in the list.
            m_clips->append(NewClip(m_clips->count()));
            clips.append(m_clips->index(m_clips->count() - 1));
        }
        return clips;
    }
    // Paths in model order, used to check which clips a command kept and in what order.
    QStringList Paths() const {
        QStringList paths;
        for (int i = 0; i < m_clips->count(); ++i)
            paths << m_clips->at(i)->path;
        return paths;
    }
    const QList<int> &Selects() const { return m_selects; }
    int ThumbTop() const { return m_list->Thumb()->y(); }
    // Positions in window coordinates: the thumb moves under the pointer.
    void DragThumb(int dy) {
        // The grip is 8 pixels in and 4 down on the thumb. The drag goes halfway, then the whole
        // distance, and releases there. The resulting ThumbTop is wherever the list clamps the
        // thumb on its travel.
        const QPoint grip = m_list->Thumb()->mapTo(m_window, QPoint(8, 4));
        QTest::mousePress(m_window, Qt::LeftButton, {}, grip);
        QTest::mouseMove(m_window, grip + QPoint(0, dy / 2));
        QTest::mouseMove(m_window, grip + QPoint(0, dy));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, grip + QPoint(0, dy));
    }
    // Every entry that reaches into the visible list is painted where it
    // belongs.
    void VerifyEntriesInViewShown() {
        // One grab of the whole list, so every entry is checked against the same frame.
        const QImage painted = m_list->grab().toImage();
        for (int i = 0; i < m_list->ItemCount(); ++i) {
            // RowRect is in list-area coordinates. Adding the area's y (negative once scrolled)
            // gives the entry's top in the list's own coordinates.
            const QRect entry = TListPanel::RowRect(i);
            const int top = m_list->ListArea()->y() + entry.y();
            // Skips entries wholly above or below the visible list.
            if (top + entry.height() <= 0 || top >= m_list->height())
                continue;
            // The check is 30 pixels into the entry, clamped to the list, so a partly hidden entry
            // is checked on its visible part. An entry whose top is at -20 is sampled at y 10. At
            // x 20 the pixel lies on the dark blue thumbnail.
            const int y = qBound(0, top + 30, m_list->height() - 1);
            QVERIFY2(painted.pixelColor(20, y) == QColor(Qt::darkBlue),
                     qPrintable(QString::number(i)));
        }
    }
    // The frame colour the list shows for row.
    QColor Frame(int row) { return test::shownEntry(*m_list, row).pixelColor(0, 30); }
    void Click(int row, Qt::KeyboardModifiers modifiers = {}) {
        test::clickEntry(*m_list, row, Qt::LeftButton, modifiers);
    }
    void RightClick(int row) { test::clickEntry(*m_list, row, Qt::RightButton); }
    // Actions are found by their object names (listed in contextMenu), so the menu's captions can
    // change without touching the tests. The menu is closed after the trigger.
    void Command(const char *name) {
        QMenu *menu = m_list->ContextMenu();
        QVERIFY(menu);
        menu->findChild<QAction *>(name)->trigger();
        menu->close();
    }

private slots:
    // A window 640x720 leaves room for a list of up to 560 plus its offset. The model is the
    // window's child, so cleanup's single delete removes it too.
    void init() {
        m_window = new controlkit::MessageLog;
        m_window->resize(640, 720);
        m_clips = new ClipList(m_window);
        QVERIFY(controlkit::ShowAndWait(m_window));
    }
    // Deleting the window takes the model and any list with it. The pointers are reset so nothing
    // reaches them in the next test.
    void cleanup() {
        delete m_window;
        m_window = nullptr;
        m_clips = nullptr;
        m_list = nullptr;
    }

    // An append runs no queued work (a user's command could remove or move
    // entries in its middle), and the new entry is painted all the same.
    void anAppendRunsNoQueuedCommands() {
        // The queued lambda records ItemCount only when the event loop runs it. countSeen staying
        // -1 after Fill(1) shows the append processed no events, yet row 2 is already painted.
        // After processEvents the lambda sees all three rows.
        QVERIFY(Build(300));
        Fill(2);
        int countSeen = -1;
        QMetaObject::invokeMethod(
            m_list, [&] { countSeen = m_list->ItemCount(); }, Qt::QueuedConnection);
        Fill(1);
        QCOMPARE(countSeen, -1);
        QCOMPARE(test::shownEntry(*m_list, 2).pixelColor(20, 30), QColor(Qt::darkBlue));
        QCoreApplication::processEvents();
        QCOMPARE(countSeen, 3);
        VerifyEntriesInViewShown();
    }

    // The first append selects row 0, anchors it and reports it. The second append selects nothing
    // and reports nothing.
    void firstEntryIsSelectedAndReported() {
        QVERIFY(Build(300));
        Fill(1);
        QVERIFY(m_list->Selected(0));
        QCOMPARE(Frame(0), kLime);
        QCOMPARE(Selects(), QList<int>{0});
        QCOMPARE(m_list->Anchor(), 0);

        Fill(1);
        QVERIFY(!m_list->Selected(1));
        QCOMPARE(Frame(1), kGrey);
        QCOMPARE(Selects().size(), 1);
        QCOMPARE(m_list->ItemCount(), 2);
    }

    void layout_data() {
        QTest::addColumn<bool>("skinned");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << true << 1;
        QTest::newRow("three") << true << 3;
        QTest::newRow("ten") << true << 10;
        QTest::newRow("ten, skin never applied") << false << 10;
    }
    // The unskinned case checks that entry placement and clicking do not depend on ApplySkin: ten
    // entries give a content height of 660 either way.
    void layout() {
        QFETCH(bool, skinned);
        QFETCH(int, count);
        if (skinned) {
            QVERIFY(Build(300));
        } else {
            m_list = NewList();
            m_list->resize(420, 300);
            m_list->show();
        }
        Fill(count);
        QCOMPARE(m_list->ContentHeight(), count * 66);
        for (int i = 0; i < count; ++i)
            QCOMPARE(TListPanel::RowRect(i), QRect(2, Top(i), 388, 64));
        VerifyEntriesInViewShown();
        Click(0);
        QVERIFY(m_list->Selected(0));
    }

    // Steps: "click i", "ctrl i", "shift i", "right i" (mouse on entry i),
    // "remove" (RemoveSelected), "first" (GetFirstSelected).
    void selection_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("anchor"); // entry index, -1 for none
        QTest::newRow("click") << QStringList{"click 3"} << QList<int>{3} << 3;
        QTest::newRow("ctrl adds") << QStringList{"click 1", "ctrl 4"} << QList<int>{1, 4} << 4;
        QTest::newRow("ctrl on a selected entry deselects it")
            << QStringList{"click 1", "ctrl 4", "ctrl 1"} << QList<int>{4} << 1;
        QTest::newRow("shift downward")
            << QStringList{"click 1", "shift 4"} << QList<int>{1, 2, 3, 4} << 1;
        QTest::newRow("shift upward")
            << QStringList{"click 4", "shift 1"} << QList<int>{1, 2, 3, 4} << 4;
        QTest::newRow("shift again ranges from the same anchor")
            << QStringList{"click 2", "shift 5", "shift 3"} << QList<int>{2, 3} << 2;
        QTest::newRow("shift drops a ctrl selection outside the range")
            << QStringList{"click 6", "ctrl 1", "shift 3"} << QList<int>{1, 2, 3} << 1;
        QTest::newRow("shift without anchor adds and keeps")
            << QStringList{"click 1", "remove", "first", "shift 3"} << QList<int>{0, 3} << 3;
        QTest::newRow("second shift selects between")
            << QStringList{"click 1", "remove", "first", "shift 3", "shift 5"}
            << QList<int>{3, 4, 5} << 3;
        QTest::newRow("right click keeps the selection")
            << QStringList{"click 1", "ctrl 2", "right 4"} << QList<int>{1, 2} << 4;
    }
    void selection() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, selected);
        QFETCH(int, anchor);
        QVERIFY(Build(560));
        Fill(8);
        int presses = 0;
        int lastPressed = -1;
        for (const QString &step : steps) {
            const QStringList words = step.split(' ');
            if (words[0] == "remove") {
                m_list->RemoveSelected();
                continue;
            }
            if (words[0] == "first") {
                m_list->GetFirstSelected();
                continue;
            }
            const int row = words[1].toInt();
            if (words[0] == "click")
                Click(row);
            else if (words[0] == "ctrl")
                Click(row, Qt::ControlModifier);
            else if (words[0] == "shift")
                Click(row, Qt::ShiftModifier);
            else if (words[0] == "right")
                RightClick(row);
            // A right click leaves the context menu open. It is closed so the next step starts
            // with no menu showing.
            if (m_list->ContextMenu())
                m_list->ContextMenu()->close();
            ++presses;
            lastPressed = row;
        }
        QCOMPARE(m_list->SelectedRows(), selected);
        QCOMPARE(m_list->Anchor(), anchor);
        // Every press reports the pressed entry, whatever became of it.
        QCOMPARE(Selects().last(), lastPressed);
        // One report per press, one for the first append, and one for each RemoveSelected.
        // GetFirstSelected reports nothing (firstSelected). For "shift without anchor" this is 1 +
        // 2 presses + 1 removal = 4.
        int reports = 1 + presses; // the first append reports too
        reports += int(steps.count("remove"));
        QCOMPARE(Selects().size(), reports);
        for (int row = 0; row < m_list->ItemCount(); ++row)
            QCOMPARE(Frame(row), selected.contains(row) ? kLime : kGrey);
    }

    // Rows inserted or removed before the selection and the anchor, by
    // others than the list, leave them on the same clips.
    void selectionStaysWithItsClips() {
        // Trace: 3 and 4 are selected with the anchor on 3. Two inserts at the top move them to 5
        // and 6. Removing rows 0 to 2 brings them to 2 and 3. Shift on 0 then selects clip1 to
        // clip3 from the anchor's clip3, and removing clip3 clears the anchor.
        QVERIFY(Build(560));
        Fill(6);
        Click(3);
        Click(4, Qt::ShiftModifier);
        const auto selectedPaths = [this] {
            QStringList paths;
            for (int row : m_list->SelectedRows())
                paths << m_clips->at(row)->path;
            return paths;
        };
        QCOMPARE(selectedPaths(), (QStringList{"clip3.avi", "clip4.avi"}));

        m_clips->insert(0, NewClip(10));
        m_clips->insert(1, NewClip(11));
        QCOMPARE(m_list->SelectedRows(), (QList<int>{5, 6}));
        QCOMPARE(m_list->Anchor(), 5);
        QCOMPARE(selectedPaths(), (QStringList{"clip3.avi", "clip4.avi"}));
        for (int row = 0; row < 8; ++row)
            QCOMPARE(Frame(row), row == 5 || row == 6 ? kLime : kGrey);

        m_clips->removeRows(0, 3); // clip10, clip11, clip0
        QCOMPARE(m_list->SelectedRows(), (QList<int>{2, 3}));
        QCOMPARE(m_list->Anchor(), 2);
        QCOMPARE(selectedPaths(), (QStringList{"clip3.avi", "clip4.avi"}));
        // Shift still ranges from the clip the anchor was put on.
        Click(0, Qt::ShiftModifier);
        QCOMPARE(selectedPaths(), (QStringList{"clip1.avi", "clip2.avi", "clip3.avi"}));
        // The anchor's clip gone, Shift starts afresh where it is pressed.
        m_clips->removeAt(2);
        QCOMPARE(m_list->Anchor(), -1);
        Click(3, Qt::ShiftModifier);
        QCOMPARE(m_list->Anchor(), 3);
    }

    // A record that changes in the model is painted anew at once, its
    // entry only; its hover text follows.
    void aChangedRecordIsRepainted() {
        // Three entries fit in 300, so all three are shown before and after.
        QVERIFY(Build(300));
        Fill(3);
        const QImage before = test::shownEntry(*m_list, 1);
        const QImage others[] = {test::shownEntry(*m_list, 0), test::shownEntry(*m_list, 2)};
        QCOMPARE(test::hoverText(*m_list, 1), QString("clip1.avi"));
        // Pending paints are flushed first, so the watched region collects only what the change
        // itself repaints.
        QCoreApplication::processEvents();
        QRegion repainted;
        controlkit::PaintWatch watch(m_list->ListArea(), &repainted);

        // The region is filled by a later paint, hence QTRY_VERIFY waiting for it.
        m_clips->setOutcome(1, ClipOutcome::Failed, "no video stream");
        QTRY_VERIFY(repainted.contains(TListPanel::RowRect(1)));
        QVERIFY(!repainted.intersects(TListPanel::RowRect(0)));
        QVERIFY(!repainted.intersects(TListPanel::RowRect(2)));
        const QImage failed = test::shownEntry(*m_list, 1);
        const QRect mark = Image_Item::MarkRect();
        QVERIFY(failed.copy(mark) != before.copy(mark));
        // The first 60 columns, which the mark is expected to leave alone, stay as they were.
        QCOMPARE(failed.copy(0, 0, 60, 64), before.copy(0, 0, 60, 64)); // the rest stays
        QCOMPARE(test::shownEntry(*m_list, 0), others[0]);
        QCOMPARE(test::shownEntry(*m_list, 2), others[1]);
        QCOMPARE(test::hoverText(*m_list, 1), QString("clip1.avi\nFailed: no video stream"));

        // New points redraw the point row, and the mark goes with them.
        repainted = QRegion();
        // New points on row 1 within its length of 60 also clear the outcome. The mark area
        // matches the untouched entry again and the hover text loses its reason. The strip at (90,
        // 46) is the start/stop row.
        QVERIFY(m_clips->setPoints(1, 5, 20));
        QTRY_VERIFY(repainted.contains(TListPanel::RowRect(1)));
        const QImage trimmed = test::shownEntry(*m_list, 1);
        QCOMPARE(trimmed.copy(mark), before.copy(mark));
        QVERIFY(trimmed.copy(90, 46, 290, 14) != before.copy(90, 46, 290, 14));
        QCOMPARE(test::hoverText(*m_list, 1), QString("clip1.avi"));
    }

    // Resting the pointer beside the entries shows nothing; a press there
    // reaches the window (which drags by it), a press on an entry does not.
    void besideTheEntries() {
        // (396, 30) is right of the entries, which span x 2 to 389, but still inside the list
        // area. An unaccepted ToolTip event means no tip is shown. (200, 250) is below both
        // entries, which end at 132, so that press goes to the window.
        QVERIFY(Build(300));
        Fill(2);
        QToolTip::hideText();
        const QPoint beside(396, 30);
        QHelpEvent rest(QEvent::ToolTip, beside, m_list->ListArea()->mapToGlobal(beside));
        QCoreApplication::sendEvent(m_list->ListArea(), &rest);
        QVERIFY(!rest.isAccepted());
        QTest::mouseClick(m_list->ListArea(), Qt::LeftButton, {}, QPoint(200, 250));
        QCOMPARE(m_window->presses, 1);
        QCOMPARE(Selects().size(), 1); // only the first append's
        Click(1);
        QCOMPARE(m_window->presses, 1);
        QCOMPARE(Selects().size(), 2);
    }

    // No menu exists before the first right click. A right click on 4 opens it without selecting
    // 4. Crop keeps only the selected clip1 and clip2 and drops the right-clicked clip4. The same
    // menu object comes back on later right clicks.
    void contextMenu() {
        QVERIFY(Build(560));
        const QList<QPersistentModelIndex> clips = Fill(6);
        QCOMPARE(m_list->ContextMenu(), nullptr);
        Click(1);
        Click(2, Qt::ControlModifier);
        const QPersistentModelIndex rightClicked = clips[4];
        RightClick(4);
        QMenu *menu = m_list->ContextMenu();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        QStringList captions, names;
        for (QAction *action : menu->actions()) {
            captions << (action->isSeparator() ? "-" : action->text());
            names << action->objectName();
        }
        QCOMPARE(captions, (QStringList{"Preview clip", "-", "Remove clip(s)", "Crop clip(s)",
                                        "Clear clip(s)", "Join selected clips\tCtrl+J", "-",
                                        "Add folders by name", "Add folders by date taken"}));
        QCOMPARE(names, (QStringList{"Preview", "", "Remove", "Crop", "Clear", "Join", "",
                                     "OrderByName", "OrderByDate"}));
        QVERIFY(!m_list->Selected(4));

        // Join asks the window for a join and leaves the list as it is.
        QSignalSpy joins(m_list, &TListPanel::joinRequested);
        Command("Join");
        QCOMPARE(joins.size(), 1);
        QCOMPARE(m_list->ItemCount(), 6);
        QCOMPARE(m_list->SelectedRows(), (QList<int>{1, 2}));
        RightClick(4);

        const qsizetype reportsBefore = Selects().size();
        Command("Crop");
        QCOMPARE(m_list->ItemCount(), 2);
        QCOMPARE(Paths(), (QStringList{"clip1.avi", "clip2.avi"}));
        QCOMPARE(clips[1].row(), 0);
        QCOMPARE(clips[2].row(), 1);
        QVERIFY(!rightClicked.isValid());
        VerifyEntriesInViewShown();
        QCOMPARE(m_list->Anchor(), -1);
        QCOMPARE(Selects().size(), reportsBefore); // crop reports nothing

        RightClick(1);
        QCOMPARE(m_list->ContextMenu(), menu); // built once
        Command("Preview");
        QCOMPARE(m_previews, 1);
        QCOMPARE(m_list->ItemCount(), 2);

        RightClick(1);
        Command("Clear");
        QCOMPARE(m_list->ItemCount(), 0);
        QCOMPARE(m_clips->count(), 0);
        QCOMPARE(Selects().last(), -1);
    }

    // With nothing selected, Crop removes every clip silently, Remove removes nothing, and Clear
    // empties the list. Remove and Clear report -1. All three clear the anchor.
    void commandsWithNothingSelected_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("reports");
        QTest::newRow("crop removes every clip") << "Crop" << 0 << false;
        QTest::newRow("remove removes nothing") << "Remove" << 4 << true;
        QTest::newRow("clear") << "Clear" << 0 << true;
    }
    void commandsWithNothingSelected() {
        QFETCH(QString, command);
        QFETCH(int, left);
        QFETCH(bool, reports);
        QVERIFY(Build(560));
        Fill(5);
        // The first append had selected row 0. The Ctrl click on 0 deselects it again, so only row
        // 4 is selected.
        Click(4, Qt::ControlModifier);
        Click(0, Qt::ControlModifier);
        m_list->RemoveSelected(); // the pressed entry 4 went with it
        QVERIFY(m_list->SelectedRows().isEmpty());
        // The right click anchors row 2 without selecting it, so each command runs with an anchor
        // but no selection.
        RightClick(2);
        QCOMPARE(m_list->Anchor(), 2);
        const qsizetype reportsBefore = Selects().size();
        Command(qPrintable(command));
        QCOMPARE(m_list->ItemCount(), left);
        QCOMPARE(m_clips->count(), left);
        QCOMPARE(m_list->Anchor(), -1);
        QCOMPARE(Selects().size(), reportsBefore + (reports ? 1 : 0));
        if (reports)
            QCOMPARE(Selects().last(), -1);
        VerifyEntriesInViewShown();
    }

    // Rows 1 and 3 go. The persistent indices of clips 0, 2 and 4 move to rows 0, 1 and 2, and the
    // content shrinks to 3 x 66 = 198.
    void removeKeepsOrder() {
        QVERIFY(Build(560));
        const QList<QPersistentModelIndex> clips = Fill(5);
        const QPersistentModelIndex gone = clips[1];
        Click(1);
        Click(3, Qt::ControlModifier);
        m_list->RemoveSelected();
        QVERIFY(!gone.isValid());
        QCOMPARE(m_list->ItemCount(), 3);
        QCOMPARE(Paths(), (QStringList{"clip0.avi", "clip2.avi", "clip4.avi"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(clips[i * 2].row(), i);
        VerifyEntriesInViewShown();
        QCOMPARE(m_list->ContentHeight(), 3 * 66);
    }

    // GetFirstSelected returns an invalid index on an empty list. With 2 and 5 selected it returns
    // 2 and narrows the selection to it. With nothing selected it selects and returns row 0. It
    // reports none of this itself.
    void firstSelected() {
        QVERIFY(Build(560));
        QVERIFY(!m_list->GetFirstSelected().isValid());
        Fill(7);
        Click(2);
        Click(5, Qt::ControlModifier);
        const qsizetype reports = Selects().size();
        QCOMPARE(m_list->GetFirstSelected().row(), 2);
        QCOMPARE(m_list->SelectedRows(), QList<int>{2});
        QCOMPARE(Frame(5), kGrey);

        Click(2, Qt::ControlModifier);
        QVERIFY(m_list->SelectedRows().isEmpty());
        QCOMPARE(m_list->GetFirstSelected().row(), 0);
        QCOMPARE(m_list->SelectedRows(), QList<int>{0});
        QCOMPARE(Frame(0), kLime);
        QCOMPARE(Selects().size(), reports + 1); // only the ctrl-click reported
    }

    // Thumb dragged far past the end of its travel: it stops at the end, and
    // the list scrolls the whole entries that do not fit.
    void scrollByThumb_data() {
        // The thumb's travel is 0 to 280 and the list moves in whole entries. Ten entries (660
        // high) can scroll five, to -330. Thumb 140 of 280 leaves the list two entries down, at
        // -132. The area's height grows to 300 minus its y, so its bottom stays at the list's
        // bottom.
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("drag");
        QTest::addColumn<int>("thumbTop");
        QTest::addColumn<int>("areaTop");
        QTest::addColumn<int>("areaHeight");
        QTest::newRow("3 in 300 never scroll") << 3 << 400 << 280 << 0 << 300;
        QTest::newRow("10 in 300 to the end") << 10 << 400 << 280 << -330 << 630;
        QTest::newRow("10 in 300 halfway") << 10 << 140 << 140 << -132 << 432;
        QTest::newRow("10 in 300 up past the start") << 10 << -50 << 0 << 0 << 300;
    }
    void scrollByThumb() {
        QFETCH(int, entries);
        QFETCH(int, drag);
        QVERIFY(Build(300));
        Fill(entries);
        // The travel depends only on the list and thumb heights, not on how many entries there
        // are.
        QCOMPARE(m_list->MinThumbTop(), 0);
        QCOMPARE(m_list->MaxThumbTop(), 280);
        DragThumb(drag);
        QTEST(ThumbTop(), "thumbTop");
        QTEST(m_list->ListArea()->y(), "areaTop");
        QTEST(m_list->ListArea()->height(), "areaHeight");
        QVERIFY(!m_list->Thumb()->Pressed());
        VerifyEntriesInViewShown();
    }

    // Entries come into view wherever the list is taken: by dragging,
    // by a track click, after removals and after the list grows taller.
    void entriesComeIntoView() {
        QVERIFY(Build(300));
        // Thirty entries give 1980 pixels of content, far more than the 300 shown.
        Fill(30);
        DragThumb(100);
        VerifyEntriesInViewShown();
        // A track click puts the thumb's centre on the pointer: at 280 the 20-high thumb's top
        // lands at 270.
        QTest::mouseClick(m_list->ScrollArea(), Qt::LeftButton, {}, QPoint(8, 280));
        QCOMPARE(m_list->ListArea()->y(), -24 * 66); // 25 steps x 270 / 280
        VerifyEntriesInViewShown();
        QTest::mouseClick(m_list->ScrollArea(), Qt::LeftButton, {}, QPoint(8, 10));
        VerifyEntriesInViewShown();
        for (int i : {0, 1, 2})
            Click(i, Qt::ControlModifier);
        m_list->RemoveSelected();
        VerifyEntriesInViewShown();
        // Growing taller while scrolled must still leave no gap where entries belong.
        m_list->resize(420, 500);
        VerifyEntriesInViewShown();
        Fill(3);
        VerifyEntriesInViewShown();
    }

    // The keys move the current entry, select it alone and scroll it into
    // view; the moves end at the list's ends.
    void keysKeepTheCurrentEntryInView_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("row");
        QTest::newRow("End") << QList<int>{Qt::Key_End} << 29;
        QTest::newRow("End, Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
        QTest::newRow("Page Down thrice")
            << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown} << 12;
        QTest::newRow("Down past the view") << QList<int>(7, Qt::Key_Down) << 7;
        QTest::newRow("Up from the end")
            << (QList<int>{Qt::Key_End} + QList<int>(6, Qt::Key_Up)) << 23;
        QTest::newRow("Page Up from the end") << QList<int>{Qt::Key_End, Qt::Key_PageUp} << 25;
        QTest::newRow("Up at the top") << QList<int>{Qt::Key_Up, Qt::Key_Up} << 0;
        QTest::newRow("Down at the end") << QList<int>{Qt::Key_End, Qt::Key_Down} << 29;
    }
    void keysKeepTheCurrentEntryInView() {
        // Four whole entries plus the 2-pixel top margin: 266. Page Up and Page Down move four
        // rows (three Page Downs reach row 12, Page Up from 29 reaches 25).
        constexpr int kShown = 4 * 66 + 2;
        QFETCH(QList<int>, keys);
        QFETCH(int, row);
        QVERIFY(Build(kShown)); // the default skin's list: four entries
        Fill(30);
        // The first append made row 0 current.
        QCOMPARE(m_list->CurrentRow(), 0); // the first clip added
        for (int key : keys)
            QTest::keyClick(m_list, Qt::Key(key));
        QCOMPARE(m_list->CurrentRow(), row);
        QCOMPARE(m_list->SelectedRows(), QList<int>{row});
        QCOMPARE(Selects().last(), row);
        const int top = m_list->ListArea()->y() + TListPanel::RowRect(row).top();
        // The current entry must lie wholly inside the shown height, neither cut at the top nor at
        // the bottom.
        QVERIFY2(top >= 0 && top + Image_Item::kHeight <= kShown, qPrintable(QString::number(top)));
        VerifyEntriesInViewShown();
    }

    // Shift extends from the anchor, Ctrl moves without selecting and
    // Ctrl+Space toggles; Space alone asks for play or pause.
    void keysSelect() {
        // Click 2 anchors 2. Shift+Down twice gives 2 to 4, and Shift+Home gives 0 to 2, ranging
        // from the same anchor. Ctrl+End moves the current row to 5 and keeps the selection.
        // Ctrl+Space toggles 5 in and out. Space alone only emits playPauseRequested.
        QVERIFY(Build(300));
        Fill(6);
        int plays = 0;
        connect(m_list, &TListPanel::playPauseRequested, this, [&] { ++plays; });
        Click(2);
        QTest::keyClick(m_list, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(m_list, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(m_list->SelectedRows(), QList<int>({2, 3, 4}));
        QTest::keyClick(m_list, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(m_list->SelectedRows(), QList<int>({0, 1, 2}));
        QCOMPARE(m_list->Anchor(), 2);
        QTest::keyClick(m_list, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_list->CurrentRow(), 5);
        QCOMPARE(m_list->SelectedRows(), QList<int>({0, 1, 2}));
        QTest::keyClick(m_list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(m_list->SelectedRows(), QList<int>({0, 1, 2, 5}));
        QTest::keyClick(m_list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(m_list->SelectedRows(), QList<int>({0, 1, 2}));
        QCOMPARE(plays, 0);
        QTest::keyClick(m_list, Qt::Key_Space);
        QCOMPARE(plays, 1);
        QCOMPARE(m_list->SelectedRows(), QList<int>({0, 1, 2}));
    }

    // A thumb as tall as the list leaves no travel. Though ten entries overflow, dragging then
    // moves neither the thumb nor the entries.
    void scrollWithoutTravel() {
        Skin skin;
        skin.thumbHeight = 300;
        QVERIFY(Build(300, skin));
        Fill(10);
        QCOMPARE(m_list->MaxThumbTop(), m_list->MinThumbTop());
        DragThumb(40);
        QCOMPARE(ThumbTop(), 0);
        QCOMPARE(m_list->ListArea()->y(), 0);
    }

    // The thumb's centre goes to the click, clamped to the travel. At y 10 a 20-high thumb gives
    // -0 → 0, and at y 295 the top of 285 is clamped to 280. With arrows the track starts at 16: y
    // 100 puts the centre at 116, so the top is 106.
    void trackClickCentresTheThumb_data() {
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<int>("y"); // relative to the track
        QTest::addColumn<int>("thumbTop");
        QTest::newRow("y 10, thumb 20") << false << 10 << 0;
        QTest::newRow("y 150") << false << 150 << 140;
        QTest::newRow("near the bottom") << false << 295 << 280;
        QTest::newRow("with arrows, y 10") << true << 10 << kArrowHeight;
        QTest::newRow("with arrows, y 100") << true << 100 << kArrowHeight + 90;
    }
    void trackClickCentresTheThumb() {
        QFETCH(bool, arrows);
        QFETCH(int, y);
        Skin skin;
        skin.up = skin.down = arrows;
        QVERIFY(Build(300, skin));
        Fill(10);
        // At y 150 the scroll area shows the track, since the thumb starts at the top of its
        // travel (0 to 20, or 16 to 36 with arrows).
        QWidget *track = m_list->ScrollArea()->childAt(8, 150);
        QVERIFY(track && track != m_list->Thumb());
        QCOMPARE(track->y(), arrows ? kArrowHeight : 0);
        QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(8, y));
        QTEST(ThumbTop(), "thumbTop");
    }

    // Each step moves the thumb one pixel. The press steps at once, then the timer repeats. Steps
    // stop at 264 (the end) and at 16 (the start). A list too short to scroll still steps. An
    // empty list creates no timer and stays at 16.
    void arrowSteps_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("upward");
        QTest::addColumn<int>("startTop");
        QTest::addColumn<QList<int>>("tops"); // at press, then after each tick
        QTest::newRow("3 in 300 still moves") << 3 << false << 16 << QList<int>{17, 18, 19};
        QTest::newRow("down stops at the end") << 10 << false << 262 << QList<int>{263, 264, 264};
        QTest::newRow("up stops at the start") << 10 << true << 17 << QList<int>{16, 16, 16};
        QTest::newRow("empty list refuses") << 0 << false << 16 << QList<int>{16, 16, 16};
    }
    void arrowSteps() {
        QFETCH(int, entries);
        QFETCH(bool, upward);
        QFETCH(int, startTop);
        QFETCH(QList<int>, tops);
        Skin skin;
        skin.up = skin.down = true;
        QVERIFY(Build(300, skin));
        Fill(entries);
        QCOMPARE(m_list->MinThumbTop(), 16);
        QCOMPARE(m_list->MaxThumbTop(), 300 - kThumbHeight - kArrowHeight);
        // The thumb is dragged by the difference from where it starts, so it lands on startTop.
        DragThumb(startTop - ThumbTop());
        QCOMPARE(ThumbTop(), startTop);
        TImageButton *arrow = upward ? m_list->UpButton() : m_list->DownButton();
        QTest::mousePress(arrow, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(ThumbTop(), tops[0]);
        if (entries == 0) {
            QCOMPARE(m_list->RepeatTimer(), nullptr);
        } else {
            QTimer *timer = m_list->RepeatTimer();
            QVERIFY(timer && timer->isActive());
            QCOMPARE(timer->interval(), 500);
            for (int tick = 1; tick < tops.size(); ++tick) {
                // Timeouts are fired by hand rather than waited for. Each one steps once and has
                // switched the interval from 500 to 100.
                QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
                QCOMPARE(timer->interval(), 100);
                QCOMPARE(ThumbTop(), tops[tick]);
            }
        }
        QTest::mouseRelease(arrow, Qt::LeftButton, {}, QPoint(8, 8));
        if (m_list->RepeatTimer())
            QVERIFY(!m_list->RepeatTimer()->isActive());
    }

    // The real timer: the first repeat after 500 ms, then every 100 ms.
    void arrowRepeatTiming() {
        Skin skin;
        skin.up = skin.down = true;
        QVERIFY(Build(300, skin));
        Fill(10);
        QElapsedTimer clock;
        QList<qint64> moves;
        QList<int> intervals;
        clock.start();
        QTest::mousePress(m_list->DownButton(), Qt::LeftButton, {}, QPoint(8, 8));
        // 16, the start of the travel, plus the step the press makes at once.
        QCOMPARE(ThumbTop(), 17);
        // Connected after the press, so only repeats are recorded, each with the interval then in
        // force.
        connect(m_list->RepeatTimer(), &QTimer::timeout, this, [&] {
            moves.append(clock.elapsed());
            intervals.append(m_list->RepeatTimer()->interval());
        });
        QTRY_VERIFY(moves.size() >= 3);
        const qint64 held = clock.elapsed();
        QTest::mouseRelease(m_list->DownButton(), Qt::LeftButton, {}, QPoint(8, 8));
        // Coarse timers may fire up to 5 % early, and both clocks count
        // whole milliseconds (474 was seen). A busy machine delivers a
        // repeat late, after which the next seems closer (75 ms was seen
        // under the sanitizers); it never delivers more repeats than one
        // at 500 ms and one per 100 ms after it.
        const QString seen =
            QString("%1 %2 %3, held %4 ms").arg(moves[0]).arg(moves[1]).arg(moves[2]).arg(held);
        QVERIFY2(moves[0] >= 470, qPrintable(seen));
        QVERIFY2(intervals == QList<int>(intervals.size(), 100), qPrintable(seen));
        // Held 800 ms, at most 1 + (800 - 470) / 95 = 1 + 3 = 4 repeats are allowed.
        QVERIFY2(moves.size() <= 1 + (held - 470) / 95, qPrintable(seen));
        // One pixel for the press and one for each repeat. Ten entries leave travel up to 264, so
        // no repeat is clamped.
        QCOMPARE(ThumbTop(), 17 + int(moves.size()));
        const int stoppedAt = ThumbTop();
        // Longer than two repeat intervals, to see the release really stopped the timer.
        QTest::qWait(250);
        QCOMPARE(ThumbTop(), stoppedAt);
    }

    // ApplySkin needs a thumb, a track and a background, and arrows either both or neither.
    // Refused, the scroll area is 0 wide, yet the entries are still laid out and painted.
    void applySkinRefusals_data() {
        QTest::addColumn<bool>("thumb");
        QTest::addColumn<bool>("track");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("applied");
        QTest::newRow("complete, no arrows") << true << true << true << false << false << true;
        QTest::newRow("complete, two arrows") << true << true << true << true << true << true;
        QTest::newRow("only the up arrow") << true << true << true << true << false << false;
        QTest::newRow("only the down arrow") << true << true << true << false << true << false;
        QTest::newRow("no thumb") << false << true << true << false << false << false;
        QTest::newRow("no track") << true << false << true << false << false << false;
        QTest::newRow("no background") << true << true << false << false << false << false;
    }
    void applySkinRefusals() {
        QFETCH(bool, thumb);
        QFETCH(bool, track);
        QFETCH(bool, back);
        QFETCH(bool, up);
        QFETCH(bool, down);
        QFETCH(bool, applied);
        Skin skin;
        skin.thumb = thumb;
        skin.track = track;
        skin.back = back;
        skin.up = up;
        skin.down = down;
        QCOMPARE(Build(300, skin), applied);
        QCOMPARE(m_list->ScrollArea()->width(), applied ? 16 : 0);
        Fill(3);
        QCOMPARE(test::shownEntry(*m_list, 2).pixelColor(20, 30), QColor(Qt::darkBlue));
        VerifyEntriesInViewShown();
    }

    // The four required strips refuse an empty image, the arrows accept one. With no thumb strip
    // set, no thumb widget exists, and ApplySkin refuses.
    void skinSettersRefuseNoBitmap() {
        m_list = NewList();
        QVERIFY(!m_list->SetBackImage(QImage()));
        QVERIFY(!m_list->SetBottomImage(QImage()));
        QVERIFY(!m_list->SetThumbImage(QImage()));
        QVERIFY(!m_list->SetTrackImage(QImage()));
        QVERIFY(m_list->SetUpImage(QImage()));
        QVERIFY(m_list->SetDownImage(QImage()));
        QCOMPARE(m_list->Thumb(), nullptr);
        QVERIFY(!m_list->ApplySkin());
    }

    // The bottom strip is 12 high, so it covers rows 288 to 299 of the 300. With three entries
    // (ending at 198) it is checked beneath them.
    void backgroundAndBottomImage() {
        Skin skin;
        skin.bottom = true;
        QVERIFY(Build(300, skin));
        QCOMPARE(m_list->ListArea()->palette().color(QPalette::Window), kBack);
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(395, 150)), kBack);
        Fill(3);
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(20, 288)), QColor(Qt::yellow));
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(20, 287)), kBack);
        // Scrolled, the strip stays on the visible bottom edge, beneath the
        // entries and beside them.
        Fill(7);
        // Ten entries, dragged to the end: the list area sits at -330, five entries up.
        DragThumb(400);
        QCOMPARE(m_list->ListArea()->y(), -330);
        // x 1 is left of the entries, which start at 2, so the strip stays on the visible bottom
        // beside them too.
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(1, 299)), QColor(Qt::yellow));
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(1, 287)), kBack);
    }

    // Strips drawn for a screen scale lay the scroll bar out in logical
    // pixels, as their 1x strips would, and the bottom strip keeps its
    // logical height.
    void partsOfAScale_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }
    void partsOfAScale() {
        QFETCH(qreal, scale);
        Skin skin;
        skin.up = skin.down = skin.bottom = true;
        skin.scale = scale;
        QVERIFY(Build(300, skin));
        // 16 logical pixels wide at x 404 = 420 - 16, whatever the strips' device size.
        QCOMPARE(m_list->ScrollArea()->geometry(), QRect(404, 0, 16, 300));
        QCOMPARE(m_list->ListArea()->width(), 404);
        QCOMPARE(m_list->Thumb()->size(), QSize(16, kThumbHeight));
        QCOMPARE(m_list->UpButton()->size(), QSize(16, kArrowHeight));
        QCOMPARE(m_list->MaxThumbTop(), 300 - kArrowHeight - kThumbHeight);
        Fill(3);
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(20, 288)), QColor(Qt::yellow));
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(20, 287)), kBack);
    }

    // The wheel over the entries scrolls three entries a notch, gathering
    // the small steps of a fine wheel; a long list moves its thumb a pixel
    // at least, and neither end is passed.
    void wheel_data() {
        // A notch of 120 scrolls three entries (198 pixels). Two half notches of -60 make one
        // notch, and the extra -30 is kept, not applied. Ten entries stop at five scrolled. With
        // 2000 entries (1995 entry steps over 280 pixels of travel) a notch still moves the thumb
        // one pixel, which lands the list seven entries down.
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("angles");
        QTest::addColumn<QList<int>>("scrolled"); // entries out at the top after each
        QTest::newRow("a notch down and back")
            << 30 << QList<int>{-120, -120, 120} << QList<int>{3, 6, 3};
        QTest::newRow("half notches gather")
            << 30 << QList<int>{-60, -60, -30} << QList<int>{0, 3, 3};
        QTest::newRow("up at the top stays") << 30 << QList<int>{120} << QList<int>{0};
        QTest::newRow("down past the end stops")
            << 10 << QList<int>{-120, -120, -120} << QList<int>{3, 5, 5};
        QTest::newRow("2000 clips: a pixel of travel")
            << 2000 << QList<int>{-120, 120} << QList<int>{7, 0};
        QTest::newRow("too short to scroll") << 3 << QList<int>{-120} << QList<int>{0};
    }
    void wheel() {
        QFETCH(int, entries);
        QFETCH(QList<int>, angles);
        QFETCH(QList<int>, scrolled);
        QVERIFY(Build(300));
        Fill(entries);
        for (qsizetype i = 0; i < angles.size(); ++i) {
            const QPointF at(100, 100);
            QWheelEvent turn(at, m_list->ListArea()->mapToGlobal(at), QPoint(),
                             QPoint(0, angles[i]), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                             false);
            QCoreApplication::sendEvent(m_list->ListArea(), &turn);
            // Whole entries above the view, from the area's y. FirstVisibleRow must agree with it.
            QCOMPARE(-m_list->ListArea()->y() / 66, scrolled[i]);
            QCOMPARE(m_list->FirstVisibleRow(), scrolled[i]);
        }
        if (scrolled.last() == 0)
            QCOMPARE(ThumbTop(), 0); // a list that cannot scroll keeps its thumb
        VerifyEntriesInViewShown();
    }

    // An entry painted without a thumbnail asks for one, and only entries
    // in view ask: a long list of clips without pictures costs a few.
    void thumbnailsAreAskedForInView() {
        QVERIFY(Build(300));
        // Only clip 1 keeps its thumbnail; the other 39 have none.
        for (int i = 0; i < 40; ++i) {
            ClipRecord clip = NewClip(i);
            if (i != 1)
                clip.thumbnail = QImage();
            m_clips->append(clip);
        }
        QSet<int> asked;
        connect(m_list, &TListPanel::thumbnailWanted, this,
                [&asked](const QModelIndex &clip) { asked.insert(clip.row()); });
        // repaint paints at once, so the thumbnailWanted signals arrive before the check. Rows 0
        // to 4 are in view (row 4 from 266), and row 1 asks for nothing as it has a picture.
        m_list->ListArea()->repaint();
        QCOMPARE(asked, (QSet<int>{0, 2, 3, 4}));
        asked.clear();
        // After the scroll, all five rows in view lack a thumbnail, so each asks.
        m_list->ScrollEntries(20);
        m_list->ListArea()->repaint();
        const int first = m_list->FirstVisibleRow();
        QVERIFY(first >= 20);
        QCOMPARE(asked, (QSet<int>{first, first + 1, first + 2, first + 3, first + 4}));
    }

    void resizeKeepsTheThumbOnItsTravel() {
        QVERIFY(Build(300));
        Fill(10);
        DragThumb(400);
        // With the thumb at the end (280), shrinking to 200 moves the end of travel to 180 and the
        // thumb with it. The list area's bottom is kept at the new height.
        m_list->resize(420, 200);
        QCOMPARE(m_list->MaxThumbTop(), 180);
        QCOMPARE(ThumbTop(), 180);
        QCOMPARE(m_list->ScrollArea()->height(), 200);
        QCOMPARE(m_list->ListArea()->y() + m_list->ListArea()->height(), 200);
    }
};

QTEST_MAIN(ClipListPanel)
#include "tst_listpanel.moc"
