/*
 * Gives the self-drawn skinned controls accessibility interfaces through one factory that Qt asks
 * for each object: buttons, the clip list, the time-line and pictures each get their own
 * QAccessibleWidget subclass. The list hands out one list-item interface per clip. Each is
 * registered with QAccessible and cached by the clip's record id, so a screen reader keeps the
 * same item while rows move. The time-line and progress pictures share PercentAccess, which reads
 * its value through a stored callback each time it is asked. NotifyProgress writes the picture's
 * property first and only then posts the value-change event.
 */
#include "gui/access/skinnedaccess.h"

#include "core/cliplist.h"
#include "core/timetext.h"
#include "gui/controls/fixprogress.h"
#include "gui/controls/imagebutton.h"
#include "gui/controls/listpanel.h"
#include "gui/controls/timage.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <functional>

namespace orvo {
namespace {

// A widget's own accessible name, or fallback.
QString NameOr(const QWidget *widget, const QString &fallback) {
    // An empty accessibleName counts as unset, so the fallback is used.
    const QString own = widget->accessibleName();
    return own.isEmpty() ? fallback : own;
}

// Push-button interface for TImageButton and its subclasses; only the name, the check state and
// the press action differ from the stock widget interface.
class ButtonAccess : public QAccessibleWidget {
public:
    explicit ButtonAccess(TImageButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // The hint is what the skin says the button does; a button without
        // one is known by its control name ("TB_Close" says "Close").
        QString fallback = widget()->toolTip();
        if (fallback.isEmpty())
            fallback = widget()->objectName().section('_', 1);
        return NameOr(widget(), fallback);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The cast is made each time the state is asked for, so one interface class serves both
        // plain and check buttons.
        if (const auto *check = qobject_cast<const TCheckImageButton *>(widget())) {
            s.checkable = true;
            s.checked = check->Checked();
        }
        return s;
    }
    QStringList actionNames() const override {
        // Press is offered ahead of the base actions; doAction handles it by calling the button's
        // Click.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override {
        // Names other than press fall through to the base widget actions.
        if (name == pressAction())
            static_cast<TImageButton *>(widget())->Click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// One clip of the list, followed by its record: rows inserted or removed
// before it do not make it another clip's.
class EntryAccess : public QAccessibleInterface {
public:
    EntryAccess(TListPanel *list, const QModelIndex &clip) : m_list(list), m_clip(clip) {}

    // Turns invalid when the list widget is destroyed (the QPointer clears) or when the clip's row
    // is removed (the persistent index goes invalid).
    bool isValid() const override { return m_list && m_clip.isValid(); }
    // A clip has no QObject of its own; the list widget is reached through parent().
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override {
        return m_list ? QAccessible::queryAccessibleInterface(m_list) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}
    // Follows the persistent index, so it is the clip's current row, not its row at creation.
    int row() const { return m_clip.row(); }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        // The record is read again on each request, so a changed path or changed times show at
        // once.
        const ClipRecord record = m_clip.data(ClipList::RecordRole).value<ClipRecord>();
        // For a record whose path ends in a.mp4 the name reads "a.mp4, " followed by the duration,
        // the start and " to " the stop, each in FormatTime's form; the translation context lets a
        // translator reorder the four parts.
        return QCoreApplication::translate("orvo::TListPanel", "%1, %2, %3 to %4")
            .arg(QFileInfo(record.path).fileName(), FormatTime(record.duration),
                 FormatTime(record.startPoint), FormatTime(record.stopPoint));
    }
    QRect rect() const override {
        if (!isValid())
            return QRect();
        const QWidget *area = m_list->ListArea();
        // RowRect gives the row in the list area's coordinates; only its top-left corner is mapped
        // to the screen, and the size is kept.
        const QRect entry = TListPanel::RowRect(m_clip.row());
        return QRect(area->mapToGlobal(entry.topLeft()), entry.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const int row = m_clip.row();
        s.selectable = s.focusable = true;
        s.selected = m_list->Selected(row);
        // Focused only while the list itself has keyboard focus and this clip is its current row.
        s.focused = m_list->hasFocus() && m_list->CurrentRow() == row;
        const QRect shown(m_list->mapToGlobal(QPoint()), m_list->size());
        // Offscreen when the list is hidden or when the row's screen rectangle lies wholly outside
        // the list's on-screen rectangle, such as a row whose rectangle starts below the list's
        // height.
        s.offscreen = s.invisible = !m_list->isVisible() || !shown.intersects(rect());
        return s;
    }

private:
    // Turns null when the list is destroyed, which isValid checks.
    QPointer<TListPanel> m_list;
    // A persistent index, so rows inserted or removed around the clip keep it on the same clip.
    QPersistentModelIndex m_clip;
};

// The clip list as a multi-selectable list whose children are made the first time each one is
// asked for.
class ListAccess : public QAccessibleWidget {
public:
    explicit ListAccess(TListPanel *list) : QAccessibleWidget(list, QAccessible::List) {}
    // The entries were registered with QAccessible; they are deleted by id when the list's
    // interface goes.
    ~ListAccess() override {
        for (const QAccessible::Id id : std::as_const(m_entries))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? NameOr(widget(), widget()->objectName())
                                      : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiSelectable = true;
        return s;
    }
    int childCount() const override { return list()->ItemCount(); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        const QModelIndex clip = list()->model()->index(index);
        // The record id, not the row, is the cache key. After a row is inserted above, row 3 may
        // hold the clip that was row 2, and the lookup still finds that clip's existing entry.
        const quint64 key = clip.data(ClipList::IdRole).toULongLong();
        auto found = m_entries.constFind(key);
        if (found != m_entries.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *entry = new EntryAccess(list(), clip);
        // Registration gives the entry an id, and the cache keeps that id.
        m_entries.insert(key, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto *entry = dynamic_cast<const EntryAccess *>(child);
        // Any other kind of interface, an entry whose clip is gone, or an entry of another list
        // gives -1.
        return entry && entry->isValid() && entry->parent() == this ? entry->row() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        const QWidget *area = list()->ListArea();
        // x and y arrive in screen coordinates and are mapped into the list area before the rows
        // are tested.
        const QPoint at = area->mapFromGlobal(QPoint(x, y));
        // A linear scan over all rows; the first row whose rectangle holds the point wins.
        for (int i = 0; i < childCount(); ++i)
            if (TListPanel::RowRect(i).contains(at))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        const int row = list()->CurrentRow();
        // There is no focus child while the list lacks focus or has no current row (-1).
        return list()->hasFocus() && row >= 0 ? child(row) : nullptr;
    }

private:
    TListPanel *list() const { return static_cast<TListPanel *>(widget()); }
    // The clips' interfaces by record id, made when first asked for.
    mutable QHash<quint64, QAccessible::Id> m_entries;
};

// A control with a percentage: the time-line or a progress bar.
class PercentAccess : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // value is called each time it is needed, so nothing is cached; the callable must stay usable
    // as long as the widget lives.
    PercentAccess(QWidget *widget, QAccessible::Role role, std::function<double()> value)
        : QAccessibleWidget(widget, role), m_value(std::move(value)) {}

    void *interface_cast(QAccessible::InterfaceType t) override {
        // Only the value interface is added here; every other type goes to the base widget
        // interface.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return NameOr(widget(), widget()->objectName());
        if (t == QAccessible::Value)
            return QStringLiteral("%1 %").arg(qRound(m_value()));
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return m_value(); }
    void setCurrentValue(const QVariant &value) override {
        // Only the time-line can be set; for a picture this does nothing. Seek limits the value to
        // 0..100 and ignores it while the thumb is held, dragged or disabled.
        if (auto *bar = qobject_cast<TFixProgress *>(widget()))
            bar->Seek(value.toDouble());
    }
    // The scale is fixed at 0 to 100 with a step of 1.
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    std::function<double()> m_value;
};

// A picture; the one that carries kProgressValue is a progress bar. The
// interface may be made before its owner sets the property (as soon as the
// picture exists), so the role follows the property at each question.
class PictureAccess : public PercentAccess {
public:
    // The lambda reads the property on each call; a picture without it converts an invalid
    // QVariant and gives 0.
    explicit PictureAccess(TImage *image)
        : PercentAccess(image, QAccessible::Client,
                        [image] { return image->property(kProgressValue).toDouble(); }) {}

    // The property's presence, not its value, makes the picture a bar, so a bar at 0 % is still a
    // bar.
    bool isBar() const { return widget()->property(kProgressValue).isValid(); }
    QAccessible::Role role() const override {
        return isBar() ? QAccessible::ProgressBar : QAccessible::Client;
    }
    void *interface_cast(QAccessible::InterfaceType t) override {
        // Without the property no value interface is offered, so a plain picture exposes no value.
        if (t == QAccessible::ValueInterface && !isBar())
            return nullptr;
        return PercentAccess::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        // A plain picture is named only by its accessibleName, with no objectName fallback; a bar
        // uses PercentAccess's name and value text.
        return isBar() || t != QAccessible::Name ? PercentAccess::text(t)
                                                 : widget()->accessibleName();
    }
};

// The casts run in this order, so any TImageButton subclass stays a button; an object that matches
// none gets nullptr, and the factory declines it.
QAccessibleInterface *SkinnedFactory(const QString &, QObject *object) {
    if (auto *button = qobject_cast<TImageButton *>(object))
        return new ButtonAccess(button);
    if (auto *list = qobject_cast<TListPanel *>(object))
        return new ListAccess(list);
    if (auto *bar = qobject_cast<TFixProgress *>(object))
        return new PercentAccess(bar, QAccessible::Slider, [bar] { return bar->Position(); });
    if (auto *image = qobject_cast<TImage *>(object))
        return new PictureAccess(image);
    return nullptr;
}

} // namespace

void InstallSkinnedAccessibility() {
    QAccessible::installFactory(SkinnedFactory);
}

void NotifyProgress(QObject *image, int percent) {
    // An unchanged value sends nothing, so repeated calls with the same percent give no repeated
    // announcements; an unset property never equals the percent, so the first call always goes on.
    if (image->property(kProgressValue) == QVariant(percent))
        return;
    // Set before the event, so the interface already reads the new percent when the event goes
    // out; the first call also turns the picture into a bar.
    image->setProperty(kProgressValue, percent);
    QAccessibleValueChangeEvent changed(image, percent);
    QAccessible::updateAccessibility(&changed);
}

} // namespace orvo
