#pragma once
// The session's request to end (SIGTERM, SIGHUP, SIGINT) as a signal on the
// UI thread, so that the program closes as if its window were closed: the
// settings are saved and the thumbnails removed.
#include <QObject>

class QSocketNotifier;

namespace orvo {

class TerminationRequest : public QObject {
    Q_OBJECT
public:
    // One at a time; the signals' default handling returns with it.
    TerminationRequest();
    ~TerminationRequest() override;

signals:
    // sessionEnd: SIGTERM or SIGHUP (the session or the system ends, a run
    // is to be left ready to take up); false for SIGINT (the user's Ctrl-C).
    void requested(bool sessionEnd);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace orvo
