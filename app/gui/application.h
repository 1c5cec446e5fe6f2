#pragma once
// The application object: routes exceptions that escape an event handler
// to the installed error handler instead of ending the program.
#include <QApplication>
#include <functional>

namespace orvo {

using ExceptionHandler = std::function<void(const QString &message)>;

class OrvoApplication : public QApplication {
    Q_OBJECT
public:
    OrvoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Installs a handler and returns the one it replaces.
    ExceptionHandler setExceptionHandler(ExceptionHandler handler);
    // Hands an error to the installed handler (used where an operation's
    // failure must reach it outside event delivery).
    void handleException(const QString &message);

    // Requests the end of the program: the message loop ends, or does not
    // start when it has not run yet.
    void terminate();
    bool terminated() const { return m_terminated; }
    // Runs the message loop unless termination was requested; afterwards
    // no request is pending any more.
    void runMessageLoop();

private:
    ExceptionHandler m_handler;
    bool m_terminated = false;
};

OrvoApplication *Application();

} // namespace orvo
