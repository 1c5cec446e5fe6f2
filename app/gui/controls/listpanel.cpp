#include "gui/controls/listpanel.h"

#include "core/clamp.h"
#include "core/controlrules.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/imageitem.h"
#include "gui/controls/stretchedimage.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace orvo {

TListPanel::TListPanel(QWidget *parent)
    : QWidget(parent), m_listArea(new QWidget(this)), m_scrollArea(new QWidget(this)) {
    m_listArea->setAutoFillBackground(true);
    LayOutScrollArea();
}

TListPanel::~TListPanel() {
    if (m_repeatTimer)
        m_repeatTimer->stop();
    const QList<Image_Item *> entries = m_entries;
    m_entries.clear();
    qDeleteAll(entries);
}

bool TListPanel::SetBackImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    m_background = bitmap;
    return true;
}

bool TListPanel::SetBottomImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
    if (!m_bottomImage) {
        m_bottomImage = new StretchedImage(m_listArea);
        m_bottomImage->setEnabled(false);
    }
    m_bottomImage->SetPicture(QPixmap::fromImage(bitmap));
    m_bottomImage->resize(bitmap.size());
    PlaceBottomImage();
    return true;
}

TImageButton *TListPanel::MakeScrollButton(TImageButton *button, const QImage &bitmap, bool *ok) {
    if (!button)
        button = new TImageButton(m_scrollArea);
    *ok = button->SetImage(bitmap, bitmap.width() / 3, bitmap.height(), false, true, true, false);
    return button;
}

bool TListPanel::SetThumbImage(const QImage &bitmap) {
    if (bitmap.isNull())
        return false;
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
    if (!m_trackImage) {
        m_trackImage = new StretchedImage(m_scrollArea);
        m_trackImage->SetStretch(true);
        m_trackImage->lower();
        connect(m_trackImage, &StretchedImage::pressed, this, &TListPanel::TrackPressed);
    }
    m_trackImage->SetPicture(QPixmap::fromImage(bitmap));
    m_trackImage->resize(bitmap.width(), m_trackImage->height());
    return true;
}

bool TListPanel::SetUpImage(const QImage &bitmap) {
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

bool TListPanel::ApplySkin() {
    if (!m_trackImage || !m_thumb || m_background.isNull() || (!m_upButton != !m_downButton))
        return false;
    m_scrollWidth = m_trackImage->Picture().width();
    m_minThumbTop = 0;
    m_maxThumbTop = height() - m_thumb->height();
    if (m_upButton) {
        m_minThumbTop += m_upButton->height();
        m_maxThumbTop -= m_downButton->height();
    }
    m_thumb->raise();
    m_thumb->move(0, Clamp(0, m_minThumbTop, m_maxThumbTop));
    QPalette palette = m_listArea->palette();
    palette.setColor(QPalette::Window, m_background.pixelColor(0, 0));
    m_listArea->setPalette(palette);
    LayOutScrollArea();
    ApplyScrollMapping();
    return true;
}

void TListPanel::LayOutScrollArea() {
    const int h = height();
    m_scrollArea->setGeometry(width() - m_scrollWidth, 0, m_scrollWidth, h);
    const int upHeight = m_upButton ? m_upButton->height() : 0;
    const int downHeight = m_downButton ? m_downButton->height() : 0;
    if (m_upButton)
        m_upButton->setGeometry(0, 0, m_scrollWidth, upHeight);
    if (m_downButton)
        m_downButton->setGeometry(0, h - downHeight, m_scrollWidth, downHeight);
    if (m_trackImage)
        m_trackImage->setGeometry(0, upHeight, m_scrollWidth, h - upHeight - downHeight);
    if (!m_thumb) {
        m_listArea->setGeometry(0, 0, width() - m_scrollWidth, h);
        PlaceBottomImage();
        ShowEntriesInView();
    }
}

void TListPanel::PlaceBottomImage() {
    if (m_bottomImage)
        m_bottomImage->setGeometry(0, m_listArea->height() - m_bottomImage->height(),
                                   m_listArea->width(), m_bottomImage->height());
}

void TListPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    LayOutScrollArea();
    if (!m_thumb)
        return;
    m_maxThumbTop = height() - m_thumb->height() - (m_downButton ? m_downButton->height() : 0);
    MoveThumb(m_thumb->y());
}

void TListPanel::MoveThumb(int top) {
    m_thumb->move(m_thumb->x(), Clamp(top, m_minThumbTop, m_maxThumbTop));
    ApplyScrollMapping();
}

void TListPanel::ApplyScrollMapping(int recheckFrom) {
    if (m_thumb) {
        const int scrolled =
            ScrolledEntries(m_thumb->y(), m_minThumbTop, m_maxThumbTop, m_contentHeight, height());
        m_listArea->setGeometry(0, -scrolled * kItemPitch, width() - m_scrollWidth,
                                scrolled * kItemPitch + height());
        PlaceBottomImage();
    }
    ShowEntriesInView(recheckFrom);
}

// Qt visits every shown child of the list area at each repaint, so only the
// entries in view are shown and the others wait hidden: a scroll step then
// costs the same however long the list is. The entries shown before and
// those in view now are checked, and every entry from recheckFrom on (the
// ones a layout has just placed).
void TListPanel::ShowEntriesInView(int recheckFrom) {
    const int count = int(m_entries.size());
    const int first = qMin(-m_listArea->y() / kItemPitch, count);
    const int last = qMin(count - 1, first + height() / kItemPitch + 1);
    const auto check = [&](int from, int to) {
        for (int i = qMax(0, from); i <= qMin(to, count - 1); ++i) {
            Image_Item *entry = m_entries.at(i);
            const bool inView = i >= first && i <= last;
            if (entry->isHidden() == inView)
                entry->setVisible(inView);
        }
    };
    check(m_shownFirst, m_shownLast);
    check(first, last);
    check(recheckFrom, count - 1);
    m_shownFirst = first;
    m_shownLast = last;
}

// Entries before firstChanged kept their places, so only the rest move.
void TListPanel::LayOut(int firstChanged) {
    for (int i = firstChanged; i < m_entries.size(); ++i) {
        Image_Item *entry = m_entries.at(i);
        const int top = i * kItemPitch + kListTopMargin;
        if (entry->y() != top)
            entry->move(entry->x(), top);
    }
    m_contentHeight = int(m_entries.size()) * kItemPitch;
    ApplyScrollMapping(firstChanged);
}

void TListPanel::AddItem(Image_Item *entry) {
    if (!entry || entry->parentWidget() == m_listArea)
        return;
    m_entries.append(entry);
    entry->setParent(m_listArea);
    connect(entry, &Image_Item::mousePressed, this, &TListPanel::EntryPressed);
    connect(entry, &Image_Item::mouseReleased, this, &TListPanel::EntryReleased);
    connect(entry, &Image_Item::pointsChanged, this,
            [this](Image_Item *item) { emit entryPointsChanged(int(m_entries.indexOf(item))); });
    emit entryAdded(int(m_entries.size()) - 1);
    LayOut(int(m_entries.size()) - 1);
    if (m_entries.size() == 1) {
        entry->Select();
        m_anchor = entry->y();
        emit clipSelected(entry);
    } else {
        entry->Deselect();
    }
    // No event processing here: a command waiting in the queue must not run
    // in the middle of an append. The new entry is shown by the layout and
    // painted when control returns to the event loop.
}

Image_Item *TListPanel::GetItem(int index) const {
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.at(index);
}

QList<Image_Item *> TListPanel::Selection() const {
    QList<Image_Item *> selection;
    for (Image_Item *entry : m_entries)
        if (entry->Selected())
            selection.append(entry);
    return selection;
}

Image_Item *TListPanel::GetFirstSelected() {
    const QList<Image_Item *> selection = Selection();
    if (selection.isEmpty()) {
        if (m_entries.isEmpty())
            return nullptr;
        m_entries.first()->Select();
        return m_entries.first();
    }
    for (qsizetype i = 1; i < selection.size(); ++i)
        selection.at(i)->Deselect();
    return selection.first();
}

void TListPanel::ClearItems() {
    const QList<Image_Item *> entries = m_entries;
    m_entries.clear();
    qDeleteAll(entries);
    emit entriesCleared();
    LayOut(0);
    m_anchor = -1;
    emit clipSelected(nullptr);
}

void TListPanel::RemoveEntries(bool selected) {
    for (int index = int(m_entries.size()) - 1; index >= 0; --index) {
        Image_Item *entry = m_entries.at(index);
        if (entry->Selected() != selected)
            continue;
        m_entries.removeAt(index);
        delete entry;
        emit entryRemoved(index);
    }
}

void TListPanel::RemoveSelected() {
    RemoveEntries(true);
    LayOut(0);
    m_anchor = -1;
    emit clipSelected(nullptr);
}

void TListPanel::KeepSelected() {
    RemoveEntries(false);
    LayOut(0);
    m_anchor = -1;
}

void TListPanel::EntryPressed(Image_Item *entry, QMouseEvent *event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) {
        if (m_anchor != -1) {
            for (Image_Item *selected : Selection())
                selected->Deselect();
            const int lo = qMin(m_anchor, entry->y());
            const int hi = qMax(m_anchor, entry->y());
            for (Image_Item *other : std::as_const(m_entries)) {
                if (other->y() > hi)
                    break;
                if (other->y() >= lo)
                    other->Select();
            }
        } else {
            m_anchor = entry->y();
        }
        entry->Select();
    } else if (modifiers & Qt::ControlModifier) {
        if (entry->Selected())
            entry->Deselect();
        else
            entry->Select();
        m_anchor = entry->y();
    } else if (event->button() == Qt::LeftButton) {
        for (Image_Item *selected : Selection())
            selected->Deselect();
        entry->Select();
        m_anchor = entry->y();
    } else {
        m_anchor = entry->y();
    }
    emit clipSelected(entry);
}

void TListPanel::EntryReleased(Image_Item *, QMouseEvent *event) {
    if (event->button() != Qt::RightButton)
        return;
    if (!m_menu) {
        m_menu = new QMenu(this);
        const auto add = [this](const QString &caption, const QString &name) {
            m_menu->addAction(caption)->setObjectName(name);
        };
        add(QStringLiteral("Preview clip"), QStringLiteral("Preview"));
        m_menu->addSeparator();
        add(QStringLiteral("Remove clip(s)"), QStringLiteral("Remove"));
        add(QStringLiteral("Crop clip(s)"), QStringLiteral("Crop"));
        add(QStringLiteral("Clear clip(s)"), QStringLiteral("Clear"));
        connect(m_menu, &QMenu::triggered, this, &TListPanel::MenuCommand);
    }
    m_menu->popup(event->globalPosition().toPoint());
}

void TListPanel::MenuCommand(QAction *action) {
    const QString name = action->objectName();
    if (name == QLatin1String("Preview"))
        emit previewRequested();
    else if (name == QLatin1String("Remove"))
        RemoveSelected();
    else if (name == QLatin1String("Crop"))
        KeepSelected();
    else if (name == QLatin1String("Clear"))
        ClearItems();
}

void TListPanel::ThumbPressed(QMouseEvent *event) {
    m_pressY = event->globalPosition().toPoint().y();
    m_thumbTopAtPress = m_thumb->y();
}

void TListPanel::ThumbMoved(QMouseEvent *event) {
    if (!m_thumb->Pressed())
        return;
    MoveThumb(m_thumbTopAtPress + (event->globalPosition().toPoint().y() - m_pressY));
}

void TListPanel::TrackPressed(QMouseEvent *event) {
    if (!m_thumb)
        return;
    const int y = event->position().toPoint().y();
    MoveThumb(TrackClickTop(y, m_thumb->height(), m_minThumbTop, m_maxThumbTop));
}

void TListPanel::ArrowPressed(bool upward) {
    if (!m_thumb || !ArrowsMayMove(m_contentHeight, height()))
        return;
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
    m_repeatTimer->setInterval(100);
    MoveThumb(m_thumb->y() + (m_repeatUpward ? -1 : 1));
}

} // namespace orvo
