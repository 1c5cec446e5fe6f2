/*
 * Loads Qt's translator and the program's own for the system locale and installs each one that
 * loads; both are owned by the application object.
 */
#include "core/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvo {

QString TranslationsFolder(const QString &shippedFolder) {
    return shippedFolder + QStringLiteral("translations/");
}

bool InstallTranslations(QCoreApplication &app, const QString &folder) {
    const QLocale locale = QLocale::system();
    // Qt's own texts (the file dialog's, the message box's buttons).
    auto *qt = new QTranslator(&app);
    // Qt's translation is optional: when it does not load, the program's own is still tried.
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    auto *own = new QTranslator(&app);
    // On failure the program's translator is not installed but stays parented to app.
    if (!own->load(locale, QStringLiteral("orvo"), QStringLiteral("_"), folder))
        return false;
    app.installTranslator(own);
    return true;
}

} // namespace orvo
