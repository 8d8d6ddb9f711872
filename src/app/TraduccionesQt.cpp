#include "TraduccionesQt.h"

#include "core/Formatos.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace pexalo {

void aplicarIdiomaQt()
{
    // A translator takes itself out of the application when it is destroyed.
    static std::unique_ptr<QTranslator> installed;
    installed.reset();
    // "qtbase_pt_BR", else "qtbase_pt": the most specific file there is.
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(localeActual(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get())) {
        installed = std::move(translator);
    }
}

} // namespace pexalo
