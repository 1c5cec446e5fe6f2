// The clip list: layout, selection with the mouse, the context menu and its
// commands, the messages to the parent, and scrolling by thumb, track and
// arrows.
#include "controlkit.h"

#include "gui/controls/imagebutton.h"
#include "gui/controls/imageitem.h"
#include "gui/controls/listpanel.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTimer>

using namespace orvo;
using controlkit::Strip;

namespace {

const QColor kBack(30, 40, 50);
const QColor kLime(0, 255, 0);
const QColor kGrey(128, 128, 128);
constexpr int kThumbHeight = 20;
constexpr int kArrowHeight = 16;

struct Skin {
    bool thumb = true;
    bool track = true;
    bool back = true;
    bool up = false;
    bool down = false;
    bool bottom = false;
    int thumbHeight = kThumbHeight;
};

Image_Item *NewEntry(TListPanel *list) {
    static const QByteArray path = "clip.avi", video = "mpeg4", audio = "mp3";
    ClipInfo info{};
    info.path = path.constData();
    info.video_format = video.constData();
    info.audio_format = audio.constData();
    info.duration = 60;
    info.width = 320;
    info.height = 240;
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(Qt::darkBlue);
    auto *entry = new Image_Item(list);
    entry->SetClipInfo(&info, thumb);
    return entry;
}

int Top(int index) {
    return index * 66 + 2;
}

} // namespace

class ClipListPanel : public QObject {
    Q_OBJECT
    controlkit::MessageLog *m_window = nullptr;
    TListPanel *m_list = nullptr;
    // What the list reported: clipSelected (in order) and previewRequested.
    QList<Image_Item *> m_selects;
    int m_previews = 0;

    TListPanel *NewList() {
        m_selects.clear();
        m_previews = 0;
        auto *list = new TListPanel(m_window);
        connect(list, &TListPanel::clipSelected, this,
                [this](Image_Item *entry) { m_selects.append(entry); });
        connect(list, &TListPanel::previewRequested, this, [this] { ++m_previews; });
        return list;
    }

    // A list 420 wide in the window at (10, 10), skinned as asked.
    bool Build(int height, const Skin &skin = {}) {
        m_list = NewList();
        const QImage buttonStrip = Strip({Qt::gray, Qt::lightGray, Qt::white}, 16, kArrowHeight);
        bool ok = true;
        if (skin.back)
            ok &= m_list->SetBackImage(Strip({kBack}, 10, 10));
        if (skin.bottom)
            ok &= m_list->SetBottomImage(Strip({Qt::yellow}, 50, 12));
        if (skin.thumb)
            ok &= m_list->SetThumbImage(
                Strip({Qt::darkGray, Qt::gray, Qt::black}, 16, skin.thumbHeight));
        if (skin.track)
            ok &= m_list->SetTrackImage(Strip({Qt::darkGreen}, 16, 10));
        ok &= m_list->SetUpImage(skin.up ? buttonStrip : QImage());
        ok &= m_list->SetDownImage(skin.down ? buttonStrip : QImage());
        m_list->resize(420, height);
        m_list->move(10, 10);
        ok &= m_list->ApplySkin();
        m_list->show();
        return ok;
    }
    QList<Image_Item *> Fill(int count) {
        QList<Image_Item *> entries;
        for (int i = 0; i < count; ++i) {
            entries.append(NewEntry(m_list));
            m_list->AddItem(entries.last());
        }
        return entries;
    }
    QList<int> SelectedIndexes() const {
        QList<int> selected;
        for (int i = 0; i < m_list->ItemCount(); ++i)
            if (m_list->GetItem(i)->Selected())
                selected.append(i);
        return selected;
    }
    const QList<Image_Item *> &Selects() const { return m_selects; }
    int ThumbTop() const { return m_list->Thumb()->y(); }
    // Positions in window coordinates: the thumb moves under the pointer.
    void DragThumb(int dy) {
        const QPoint grip = m_list->Thumb()->mapTo(m_window, QPoint(8, 4));
        QTest::mousePress(m_window, Qt::LeftButton, {}, grip);
        QTest::mouseMove(m_window, grip + QPoint(0, dy / 2));
        QTest::mouseMove(m_window, grip + QPoint(0, dy));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, grip + QPoint(0, dy));
    }
    // Every entry that reaches into the visible list is shown and painted.
    void VerifyEntriesInViewShown() {
        const QImage painted = m_list->grab().toImage();
        for (int i = 0; i < m_list->ItemCount(); ++i) {
            Image_Item *entry = m_list->GetItem(i);
            const int top = m_list->ListArea()->y() + entry->y();
            if (top + entry->height() <= 0 || top >= m_list->height())
                continue;
            QVERIFY2(entry->isVisibleTo(m_list), qPrintable(QString::number(i)));
            const int y = qBound(0, top + 30, m_list->height() - 1);
            QCOMPARE(painted.pixelColor(20, y), QColor(Qt::darkBlue));
        }
    }
    void RightClick(Image_Item *entry) {
        QTest::mouseClick(entry, Qt::RightButton, {}, QPoint(200, 30));
    }
    void Command(const char *name) {
        QMenu *menu = m_list->ContextMenu();
        QVERIFY(menu);
        menu->findChild<QAction *>(name)->trigger();
        menu->close();
    }

private slots:
    void init() {
        m_window = new controlkit::MessageLog;
        m_window->resize(640, 720);
        QVERIFY(controlkit::ShowAndWait(m_window));
    }
    void cleanup() {
        delete m_window;
        m_window = nullptr;
        m_list = nullptr;
    }

    // An append runs no queued work (a user's command could remove or move
    // entries in its middle), and the new entry is painted all the same.
    void anAppendRunsNoQueuedCommands() {
        QVERIFY(Build(300));
        Fill(2);
        int countSeen = -1;
        QMetaObject::invokeMethod(
            m_list, [&] { countSeen = m_list->ItemCount(); }, Qt::QueuedConnection);
        Image_Item *entry = NewEntry(m_list);
        m_list->AddItem(entry);
        QCOMPARE(countSeen, -1);
        QVERIFY(entry->isVisibleTo(m_list));
        QCoreApplication::processEvents();
        QCOMPARE(countSeen, 3);
        VerifyEntriesInViewShown();
    }

    void firstEntryIsSelectedAndReported() {
        QVERIFY(Build(300));
        Image_Item *first = NewEntry(m_list);
        m_list->AddItem(first);
        QVERIFY(first->Selected());
        QCOMPARE(first->Picture().pixelColor(0, 30), kLime);
        QCOMPARE(Selects().size(), 1);
        QCOMPARE(Selects()[0], first);
        QCOMPARE(m_list->Anchor(), 2);

        Image_Item *second = NewEntry(m_list);
        m_list->AddItem(second);
        QVERIFY(!second->Selected());
        QCOMPARE(second->Picture().pixelColor(0, 30), kGrey);
        QCOMPARE(Selects().size(), 1);
        m_list->AddItem(second); // already in the list
        m_list->AddItem(nullptr);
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
        const QList<Image_Item *> entries = Fill(count);
        QCOMPARE(m_list->ContentHeight(), count * 66);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(entries[i]->geometry(), QRect(2, Top(i), 388, 64));
            QCOMPARE(entries[i]->parentWidget(), m_list->ListArea());
        }
        VerifyEntriesInViewShown();
        QTest::mouseClick(entries[0], Qt::LeftButton, {}, QPoint(200, 30));
        QVERIFY(entries[0]->Selected());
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
        Image_Item *lastPressed = nullptr;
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
            Image_Item *entry = m_list->GetItem(words[1].toInt());
            const QPoint at(200, 30);
            if (words[0] == "click")
                QTest::mouseClick(entry, Qt::LeftButton, {}, at);
            else if (words[0] == "ctrl")
                QTest::mouseClick(entry, Qt::LeftButton, Qt::ControlModifier, at);
            else if (words[0] == "shift")
                QTest::mouseClick(entry, Qt::LeftButton, Qt::ShiftModifier, at);
            else if (words[0] == "right")
                RightClick(entry);
            if (m_list->ContextMenu())
                m_list->ContextMenu()->close();
            ++presses;
            lastPressed = entry;
        }
        QCOMPARE(SelectedIndexes(), selected);
        QCOMPARE(m_list->Anchor(), anchor < 0 ? -1 : Top(anchor));
        // Every press reports the pressed entry, whatever became of it.
        QCOMPARE(Selects().last(), lastPressed);
        int reports = 1 + presses; // the first AddItem reports too
        reports += int(steps.count("remove"));
        QCOMPARE(Selects().size(), reports);
    }

    void contextMenu() {
        QVERIFY(Build(560));
        const QList<Image_Item *> entries = Fill(6);
        QCOMPARE(m_list->ContextMenu(), nullptr);
        QTest::mouseClick(entries[1], Qt::LeftButton, {}, QPoint(200, 30));
        QTest::mouseClick(entries[2], Qt::LeftButton, Qt::ControlModifier, QPoint(200, 30));
        QPointer<Image_Item> rightClicked = entries[4];
        RightClick(entries[4]);
        QMenu *menu = m_list->ContextMenu();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        QStringList captions, names;
        for (QAction *action : menu->actions()) {
            captions << (action->isSeparator() ? "-" : action->text());
            names << action->objectName();
        }
        QCOMPARE(captions, (QStringList{"Preview clip", "-", "Remove clip(s)", "Crop clip(s)",
                                        "Clear clip(s)"}));
        QCOMPARE(names, (QStringList{"Preview", "", "Remove", "Crop", "Clear"}));
        QVERIFY(!entries[4]->Selected());

        const qsizetype reportsBefore = Selects().size();
        Command("Crop");
        QCOMPARE(m_list->ItemCount(), 2);
        QCOMPARE(m_list->GetItem(0), entries[1]);
        QCOMPARE(m_list->GetItem(1), entries[2]);
        QVERIFY(rightClicked.isNull());
        QCOMPARE(entries[2]->y(), Top(1));
        QCOMPARE(m_list->Anchor(), -1);
        QCOMPARE(Selects().size(), reportsBefore); // crop reports nothing

        RightClick(entries[2]);
        QCOMPARE(m_list->ContextMenu(), menu); // built once
        Command("Preview");
        QCOMPARE(m_previews, 1);
        QCOMPARE(m_list->ItemCount(), 2);

        RightClick(entries[2]);
        Command("Clear");
        QCOMPARE(m_list->ItemCount(), 0);
        QCOMPARE(Selects().last(), nullptr);
    }

    void commandsWithNothingSelected_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("reports");
        QTest::newRow("crop destroys every entry") << "Crop" << 0 << false;
        QTest::newRow("remove destroys nothing") << "Remove" << 4 << true;
        QTest::newRow("clear") << "Clear" << 0 << true;
    }
    void commandsWithNothingSelected() {
        QFETCH(QString, command);
        QFETCH(int, left);
        QFETCH(bool, reports);
        QVERIFY(Build(560));
        const QList<Image_Item *> entries = Fill(5);
        QTest::mouseClick(entries[4], Qt::LeftButton, Qt::ControlModifier, QPoint(200, 30));
        QTest::mouseClick(entries[0], Qt::LeftButton, Qt::ControlModifier, QPoint(200, 30));
        m_list->RemoveSelected(); // the pressed entry 4 went with it
        QVERIFY(SelectedIndexes().isEmpty());
        RightClick(m_list->GetItem(2));
        QCOMPARE(m_list->Anchor(), Top(2));
        const qsizetype reportsBefore = Selects().size();
        Command(qPrintable(command));
        QCOMPARE(m_list->ItemCount(), left);
        QCOMPARE(m_list->Anchor(), -1);
        QCOMPARE(Selects().size(), reportsBefore + (reports ? 1 : 0));
        if (reports)
            QCOMPARE(Selects().last(), nullptr);
        for (int i = 0; i < m_list->ItemCount(); ++i)
            QCOMPARE(m_list->GetItem(i)->y(), Top(i));
    }

    void removeKeepsOrder() {
        QVERIFY(Build(560));
        const QList<Image_Item *> entries = Fill(5);
        QPointer<Image_Item> gone = entries[1];
        QTest::mouseClick(entries[1], Qt::LeftButton, {}, QPoint(200, 30));
        QTest::mouseClick(entries[3], Qt::LeftButton, Qt::ControlModifier, QPoint(200, 30));
        m_list->RemoveSelected();
        QVERIFY(gone.isNull());
        QCOMPARE(m_list->ItemCount(), 3);
        const QList<Image_Item *> kept{entries[0], entries[2], entries[4]};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(m_list->GetItem(i), kept[i]);
            QCOMPARE(kept[i]->y(), Top(i));
        }
        QCOMPARE(m_list->ContentHeight(), 3 * 66);
    }

    void getItemAndFirstSelected() {
        QVERIFY(Build(560));
        QCOMPARE(m_list->GetFirstSelected(), nullptr);
        const QList<Image_Item *> entries = Fill(7);
        QCOMPARE(m_list->GetItem(-1), nullptr);
        QCOMPARE(m_list->GetItem(7), nullptr);
        QCOMPARE(m_list->GetItem(6), entries[6]);

        QTest::mouseClick(entries[2], Qt::LeftButton, {}, QPoint(200, 30));
        QTest::mouseClick(entries[5], Qt::LeftButton, Qt::ControlModifier, QPoint(200, 30));
        const qsizetype reports = Selects().size();
        QCOMPARE(m_list->GetFirstSelected(), entries[2]);
        QCOMPARE(SelectedIndexes(), QList<int>{2});
        QCOMPARE(entries[5]->Picture().pixelColor(0, 30), kGrey);

        QTest::mouseClick(entries[2], Qt::LeftButton, Qt::ControlModifier, QPoint(200, 30));
        QVERIFY(SelectedIndexes().isEmpty());
        QCOMPARE(m_list->GetFirstSelected(), entries[0]);
        QCOMPARE(SelectedIndexes(), QList<int>{0});
        QCOMPARE(entries[0]->Picture().pixelColor(0, 30), kLime);
        QCOMPARE(Selects().size(), reports + 1); // only the ctrl-click reported
    }

    // Thumb dragged far past the end of its travel: it stops at the end, and
    // the list scrolls the whole entries that do not fit.
    void scrollByThumb_data() {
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
        Fill(30);
        DragThumb(100);
        VerifyEntriesInViewShown();
        QTest::mouseClick(m_list->ScrollArea(), Qt::LeftButton, {}, QPoint(8, 280));
        QCOMPARE(m_list->ListArea()->y(), -24 * 66); // 25 steps x 270 / 280
        VerifyEntriesInViewShown();
        QTest::mouseClick(m_list->ScrollArea(), Qt::LeftButton, {}, QPoint(8, 10));
        VerifyEntriesInViewShown();
        for (int i : {0, 1, 2})
            QTest::mouseClick(m_list->GetItem(i), Qt::LeftButton, Qt::ControlModifier,
                              QPoint(200, 30));
        m_list->RemoveSelected();
        VerifyEntriesInViewShown();
        m_list->resize(420, 500);
        VerifyEntriesInViewShown();
        Fill(3);
        VerifyEntriesInViewShown();
    }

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
        QWidget *track = m_list->ScrollArea()->childAt(8, 150);
        QVERIFY(track && track != m_list->Thumb());
        QCOMPARE(track->y(), arrows ? kArrowHeight : 0);
        QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(8, y));
        QTEST(ThumbTop(), "thumbTop");
    }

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
        QCOMPARE(ThumbTop(), 17);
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
        QVERIFY2(moves.size() <= 1 + (held - 470) / 95, qPrintable(seen));
        QCOMPARE(ThumbTop(), 17 + int(moves.size()));
        const int stoppedAt = ThumbTop();
        QTest::qWait(250);
        QCOMPARE(ThumbTop(), stoppedAt);
    }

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
        QCOMPARE(m_list->GetItem(2)->y(), Top(2));
    }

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
        DragThumb(400);
        QCOMPARE(m_list->ListArea()->y(), -330);
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(1, 299)), QColor(Qt::yellow));
        QCOMPARE(controlkit::PaintedAt(m_list, QPoint(1, 287)), kBack);
    }

    void resizeKeepsTheThumbOnItsTravel() {
        QVERIFY(Build(300));
        Fill(10);
        DragThumb(400);
        m_list->resize(420, 200);
        QCOMPARE(m_list->MaxThumbTop(), 180);
        QCOMPARE(ThumbTop(), 180);
        QCOMPARE(m_list->ScrollArea()->height(), 200);
        QCOMPARE(m_list->ListArea()->y() + m_list->ListArea()->height(), 200);
    }
};

QTEST_MAIN(ClipListPanel)
#include "tst_listpanel.moc"
