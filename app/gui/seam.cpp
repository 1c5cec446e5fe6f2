#include "gui/seam.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace orvo {
namespace {

// The open dialog that also takes folders: folders selected in its view
// are chosen with Open (a double click still enters one). Names typed
// into it are taken as typed, whatever the filter shows; whether they are
// clips is the probe's to say.
class FilesAndFoldersDialog final : public QFileDialog {
public:
    FilesAndFoldersDialog(QWidget *parent, const OpenFilesRequest &request)
        : QFileDialog(parent, request.title, request.directory, request.filter) {
        // Qt's own dialog: the desktop's cannot choose files and folders at once.
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
    }

    QStringList chosen() const { return m_folders.isEmpty() ? selectedFiles() : m_folders; }

    void accept() override {
        // The list and the detail view share one selection: the one shown
        // is read.
        const QAbstractItemView *view = findChild<QAbstractItemView *>("listView");
        if (!view || !view->isVisible())
            view = findChild<QAbstractItemView *>("treeView");
        QStringList selected;
        bool folder = false;
        for (const QModelIndex &index :
             view ? view->selectionModel()->selectedRows() : QModelIndexList()) {
            const QString path = index.data(QFileSystemModel::FilePathRole).toString();
            folder |= QFileInfo(path).isDir();
            selected << path;
        }
        if (!folder)
            return QFileDialog::accept();
        m_folders = selected;
        QDialog::accept();
    }

private:
    QStringList m_folders;
};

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
        if (request.multiple) {
            FilesAndFoldersDialog dialog(parent, request);
            return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QStringList();
        }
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
