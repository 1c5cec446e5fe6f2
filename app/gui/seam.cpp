#include "gui/seam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace orvo {
namespace {

class DesktopSeam final : public Seam {
public:
    BoxAnswer messageBox(QWidget *parent, BoxKind kind, const QString &text,
                         BoxButtons buttons) override {
        const QString title = QApplication::applicationDisplayName();
        const auto icon = kind == BoxKind::Error          ? QMessageBox::Critical
                          : kind == BoxKind::Confirmation ? QMessageBox::Question
                                                          : QMessageBox::Information;
        QMessageBox box(icon, title, text,
                        buttons == BoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok,
                        parent);
        const int answer = box.exec();
        if (buttons == BoxButtons::Ok)
            return BoxAnswer::Ok;
        return answer == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
    }

    QStringList openFiles(QWidget *parent, const OpenFilesRequest &request) override {
        if (request.multiple)
            return QFileDialog::getOpenFileNames(parent, request.title, request.directory,
                                                 request.filter);
        const QString one =
            QFileDialog::getOpenFileName(parent, request.title, request.directory, request.filter);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }

    QString chooseFolder(QWidget *parent, const QString &title, const QString &start) override {
        return QFileDialog::getExistingDirectory(parent, title, start);
    }

    void showModal(QWidget *window) override {
        QPointer<QWidget> guard(window);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        QEventLoop loop;
        // Polling visibility keeps this independent of how the window hides.
        while (guard && guard->isVisible())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }

    void openLink(const QString &link) override {
        QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
    }
};

DesktopSeam desktopSeam;
Seam *current = nullptr;

} // namespace

QString QtFileFilter(const QString &filter) {
    const QStringList parts = filter.split('|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            if (pattern == "*.*")
                pattern = "*";
        result << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return result.join(";;");
}

Seam &seam() {
    return current ? *current : desktopSeam;
}

void setSeam(Seam *replacement) {
    current = replacement;
}

} // namespace orvo
