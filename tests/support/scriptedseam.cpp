/*
 * Answers each Seam call from queues that the test fills, and appends the call to a public list,
 * taking fixed defaults once a queue is empty. Construction installs the object with setSeam and
 * destruction passes nullptr, so the seam in force is the one built last.
 */
#include "support/scriptedseam.h"

namespace orvo::test {

ScriptedSeam::ScriptedSeam() {
    setSeam(this);
}

ScriptedSeam::~ScriptedSeam() {
    setSeam(nullptr);
}

BoxAnswer ScriptedSeam::messageBox(QWidget *parent, BoxKind kind, const QString &text,
                                   BoxButtons buttons) {
    boxes.append({kind, text, buttons, parent});
    if (!boxAnswers.isEmpty())
        return boxAnswers.dequeue();
    // With an empty queue, YesNo boxes get Yes and every other kind gets Ok.
    return buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

QStringList ScriptedSeam::openFiles(QWidget *, const OpenFilesRequest &request) {
    fileRequests.append(request);
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
}

QString ScriptedSeam::chooseFolder(QWidget *, const QString &, const QString &start) {
    folderStarts.append(start);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

void ScriptedSeam::showModal(QWidget *window) {
    modalWindows.append(window);
    window->show();
    if (onShowModal)
        onShowModal(window);
}

void ScriptedSeam::openLink(const QString &link) {
    links.append(link);
}

} // namespace orvo::test
