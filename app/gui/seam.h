#pragma once
// The one way out to anything modal or external: message boxes, the
// open-file and folder dialogs, modal display of a window and the desktop
// shell. Tests install a scripted seam so that nothing blocks on a real
// modal loop.
#include <QString>
#include <QStringList>

class QWidget;

namespace orvo {

enum class BoxKind { Information, Error, Confirmation };
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct OpenFilesRequest {
    QString title;
    QString filter; // "Name (*.a *.b)|..." joined by ";;" as the dialog takes it
    QString directory;
    bool multiple = true;
};

class Seam {
public:
    virtual ~Seam() = default;
    virtual BoxAnswer messageBox(QWidget *parent, BoxKind kind, const QString &text,
                                 BoxButtons buttons) = 0;
    // The chosen files in the order the dialog gives them; empty when
    // cancelled. With `multiple`, folders may be chosen too.
    virtual QStringList openFiles(QWidget *parent, const OpenFilesRequest &request) = 0;
    // The chosen folder, empty when cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &start) = 0;
    // Shows the window modally and returns when it is hidden again.
    virtual void showModal(QWidget *window) = 0;
    // Asks the desktop shell to "open" a link (web address, mailto:, folder).
    virtual void openLink(const QString &link) = 0;
};

// Turns a "Name|*.a;*.b|Other|*.*" filter into the dialog's own form
// "Name (*.a *.b);;Other (*)".
QString QtFileFilter(const QString &filter);

// The seam in force: the real one unless a test installed its own.
Seam &seam();
// Installs a replacement; nullptr restores the real one. Not owned.
void setSeam(Seam *replacement);

} // namespace orvo
