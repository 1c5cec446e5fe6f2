#pragma once
// The program's look follows the desktop: the dark skin while the desktop
// prefers dark (read from the settings portal at start and followed while
// running), the light one otherwise. UI thread.
#include <QObject>
#include <QString>

namespace orvo {

class DesktopColorScheme;
struct ConverterWindows;
struct ProgramContext;

// Sets program.path_Skin for the desktop's preference before any window is
// made, and re-skins the windows whenever the preference changes. Its
// windows must outlive it.
class AppearanceFollower : public QObject {
    Q_OBJECT
public:
    AppearanceFollower(ProgramContext &program, ConverterWindows &windows,
                       QObject *parent = nullptr);

private:
    void follow(bool dark);

    ProgramContext &m_program;
    ConverterWindows &m_windows;
    QString m_lightSkin;
    DesktopColorScheme *m_scheme;
};

// Applies skinFolder to every window made so far and to the companions
// beside them, keeping what the program changed at run time: which buttons
// show and are enabled, the device's picture.
void ReskinWindows(ConverterWindows &windows, const QString &skinFolder);

} // namespace orvo
