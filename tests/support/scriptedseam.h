#pragma once
// A seam that answers from a script and records every call, so that no test
// ever waits on a real modal dialog.
#include "gui/seam.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QWidget>
#include <functional>

namespace orvo::test {

struct ShownBox {
    BoxKind kind;
    QString text;
    BoxButtons buttons;
    QPointer<QWidget> parent; // the window the box stands over
};

class ScriptedSeam : public Seam {
public:
    ScriptedSeam();           // installs itself
    ~ScriptedSeam() override; // restores the real seam

    BoxAnswer messageBox(QWidget *parent, BoxKind kind, const QString &text,
                         BoxButtons buttons) override;
    QStringList openFiles(QWidget *parent, const OpenFilesRequest &request) override;
    QString chooseFolder(QWidget *parent, const QString &title, const QString &start) override;
    void showModal(QWidget *window) override;
    void openLink(const QString &link) override;

    // Scripted answers, taken in order; defaults when the queue is empty:
    // Yes/Ok for boxes, nothing chosen for dialogs.
    QQueue<BoxAnswer> boxAnswers;
    QQueue<QStringList> fileAnswers;
    QQueue<QString> folderAnswers;
    // Runs while a window is "modal"; by default the window is only shown.
    std::function<void(QWidget *)> onShowModal;

    QList<ShownBox> boxes;
    QList<OpenFilesRequest> fileRequests;
    QStringList folderStarts; // where each folder dialog was to open
    QStringList links;
    QList<QPointer<QWidget>> modalWindows;
};

} // namespace orvo::test
