/*
 * Sets up the application. At construction it adds a font substitution and installs the
 * accessibility factory. It catches exceptions around every event delivery, and it keeps a
 * terminate flag that runMessageLoop checks before starting exec.
 */
#include "gui/application.h"

#include "gui/access/skinnedaccess.h"

#include <QFont>

#include <exception>

namespace orvo {

OrvoApplication::OrvoApplication(int &argc, char **argv) : QApplication(argc, argv) {
    // The windows are laid out for Tahoma; where it is not installed, the
    // condensed DejaVu face comes closest to its widths.
    QFont::insertSubstitutions("Tahoma", {"DejaVu Sans Condensed", "DejaVu Sans"});
    InstallSkinnedAccessibility();
}

OrvoApplication *Application() {
    return qobject_cast<OrvoApplication *>(qApp);
}

bool OrvoApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        // An escaped exception becomes a false return, so the event counts as unhandled and the
        // loop goes on.
        handleException(QString::fromUtf8(error.what()));
    } catch (...) {
        handleException(QString());
    }
    return false;
}

ExceptionHandler OrvoApplication::setExceptionHandler(ExceptionHandler handler) {
    // The swap leaves the old handler in the parameter, which is then returned.
    std::swap(m_handler, handler);
    return handler;
}

void OrvoApplication::handleException(const QString &message) {
    if (m_handler)
        m_handler(message);
    else
        qWarning("Unhandled error: %s", qPrintable(message));
}

void OrvoApplication::runMessageLoop() {
    if (!m_terminated)
        exec();
    // The flag is cleared after the loop, so a later runMessageLoop runs again.
    m_terminated = false;
}

void OrvoApplication::terminate() {
    m_terminated = true;
    quit();
}

} // namespace orvo
