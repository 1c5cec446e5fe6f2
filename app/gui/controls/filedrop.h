#pragma once
// Files and folders dropped from a file manager onto a control: the control
// takes a drag that carries at least one local file or folder and hands
// them over in the order the drag gives them. Anything else (text, web
// addresses) is not taken.
#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace orvo {

// The local files and folders among the drag's addresses, in order.
QStringList DroppedFiles(const QMimeData *data);

class FileDrop : public QObject {
    Q_OBJECT
public:
    // Makes `target` take file drops; the object lives as long as it does.
    explicit FileDrop(QWidget *target);

signals:
    void dropped(const QStringList &files);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orvo
