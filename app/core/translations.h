#pragma once
// The program's language: the translations of its texts (orvo_<locale>.qm
// of the translations folder, built from translations/*.ts) and Qt's own
// (qtbase_<locale>.qm where the system has them), for the system locale
// (LANG, LC_ALL). English needs none. UI thread, before any window.
#include <QString>

class QCoreApplication;

namespace orvo {

// The folder of the program's translations beside its shipped data: the
// build's bin/translations/ or an installed prefix's share/orvo/translations/.
QString TranslationsFolder(const QString &shippedFolder);

// Installs the translators for the system locale on app; false when the
// program has no translation for it (its texts stay English).
bool InstallTranslations(QCoreApplication &app, const QString &folder);

} // namespace orvo
