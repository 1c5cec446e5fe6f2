#pragma once
// Shared pieces of the control tests: strips drawn in the test, a parent
// window that records the window messages it receives, pixel reading and
// the regions a widget repaints.
// Mouse input goes through the window system (QTEST_QPA_MOUSE_HANDLING), so
// widget masks, enter/leave and mouse grabs act as they do for a user.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "platform/windowmessage.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QWidget>

namespace controlkit {

// Frames side by side, each filled with one colour.
inline QImage Strip(const QList<QColor> &colours, int frameWidth, int height) {
    QImage strip(frameWidth * int(colours.size()), height, QImage::Format_RGB32);
    QPainter painter(&strip);
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect(i * frameWidth, 0, frameWidth, height, colours.at(i));
    return strip;
}

// The colour the widget paints at p.
inline QColor PaintedAt(QWidget *widget, QPoint p) {
    return widget->grab().toImage().pixelColor(p);
}

struct Message {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// A top-level window that records window messages and mouse presses that
// reach it.
class MessageLog : public QWidget {
public:
    MessageLog() { resize(640, 480); }
    QList<Message> messages;
    int presses = 0;

    QList<Message> Of(uint32_t message) const {
        QList<Message> found;
        for (const Message &m : messages)
            if (m.message == message)
                found.append(m);
        return found;
    }

protected:
    bool event(QEvent *event) override {
        if (event->type() == orvo::WindowMessageEvent::eventType()) {
            const auto *m = static_cast<orvo::WindowMessageEvent *>(event);
            messages.append({m->message, m->wParam, m->lParam});
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Gathers the regions a widget is asked to paint while it lives.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *widget, QRegion *painted) : m_painted(painted) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            *m_painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion *m_painted;
};

inline bool ShowAndWait(QWidget *window) {
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

} // namespace controlkit
