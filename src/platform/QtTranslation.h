#pragma once
// Qt's own texts (the buttons of its dialogs, the colour and file dialogs) in Czech, as
// every text of the program is.
class QCoreApplication;

namespace blinkora {

// Loads Qt's Czech translation from the system's Qt translations; false when it is not
// installed (Qt's texts then stay English).
bool InstallQtTranslation(QCoreApplication& app);

}  // namespace blinkora
