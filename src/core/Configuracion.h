// Loading the settings at start-up: every value of the program's settings key
// into the process-wide state, each missing one written with its default.
#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace pexalo {

// A start-up step that cannot go on (a file it must copy is missing, a folder
// it must create cannot be made); start-up shows it and ends.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the settings of estado(). chooseLanguage is shown when no valid
// language is set; it stores its choice itself.
void CargarConfiguracion(const std::function<void()> &chooseLanguage);

// The settings that are read only, never defaulted: the database password.
QString leerAjusteInstalacion(const QString &name);

} // namespace pexalo
