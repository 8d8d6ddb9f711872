#include "GraficosTresD.h"

#include "PartesOoxml.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>

namespace pexalo {
namespace {

bool esParteDeGrafico(const char *nombre)
{
    return std::strncmp(nombre, "xl/charts/chart", 15) == 0
        && std::strcmp(nombre + std::strlen(nombre) - 4, ".xml") == 0;
}

void agregarValor(pugi::xml_node padre, const char *nombre, const char *valor)
{
    padre.append_child(nombre).append_attribute("val") = valor;
}

// The view a 3-D chart is seen from, placed where the chart's schema wants
// it: after the title, before the floor and the plot area.
void agregarVista(pugi::xml_node chart, bool torta)
{
    pugi::xml_node antes = chart.child("c:floor");
    if (!antes)
        antes = chart.child("c:plotArea");
    pugi::xml_node vista = chart.insert_child_before("c:view3D", antes);
    agregarValor(vista, "c:rotX", torta ? "30" : "15");
    agregarValor(vista, "c:rotY", torta ? "0" : "20");
    agregarValor(vista, "c:rAngAx", torta ? "0" : "1");
}

// A flat pie or bar chart turned into its 3-D form; false when the part
// holds neither.
bool pasarATresD(pugi::xml_document &documento)
{
    pugi::xml_node chart = documento.child("c:chartSpace").child("c:chart");
    pugi::xml_node plot = chart.child("c:plotArea");
    if (pugi::xml_node torta = plot.child("c:pieChart")) {
        torta.set_name("c:pie3DChart");
        // The 3-D pie has no angle of its own first slice.
        torta.remove_child("c:firstSliceAng");
        agregarVista(chart, true);
        return true;
    }
    if (pugi::xml_node barras = plot.child("c:barChart")) {
        barras.set_name("c:bar3DChart");
        // Stacked 3-D bars are laid one over the other by their grouping.
        barras.remove_child("c:overlap");
        barras.remove_child("c:serLines");
        pugi::xml_node hueco = barras.child("c:gapWidth");
        if (!hueco) {
            hueco = barras.insert_child_before("c:gapWidth", barras.child("c:axId"));
            hueco.append_attribute("val") = "150";
        }
        barras.insert_child_after("c:shape", hueco).append_attribute("val") = "box";
        agregarVista(chart, false);
        return true;
    }
    return false;
}

} // namespace

bool graficosEnTresDimensiones(const QString &path, QString *error)
{
    int codigo = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &codigo);
    if (!zip) {
        zip_error_t problema;
        zip_error_init_with_code(&problema, codigo);
        *error = QString::fromUtf8(zip_error_strerror(&problema));
        zip_error_fini(&problema);
        return false;
    }
    // Each buffer lives until the archive is closed.
    QList<QByteArray> escritos;
    const zip_int64_t partes = zip_get_num_entries(zip, 0);
    for (zip_int64_t indice = 0; indice < partes; ++indice) {
        const char *nombre = zip_get_name(zip, zip_uint64_t(indice), 0);
        if (!nombre || !esParteDeGrafico(nombre))
            continue;
        const std::optional<QByteArray> bytes = leerParte(zip, QString::fromUtf8(nombre));
        pugi::xml_document documento;
        if (!bytes
            || !documento.load_buffer(bytes->constData(), size_t(bytes->size()),
                                      pugi::parse_default | pugi::parse_declaration)) {
            *error = QString::fromUtf8(nombre);
            zip_discard(zip);
            return false;
        }
        if (!pasarATresD(documento))
            continue;
        escritos.append(comoBytes(documento));
        zip_source_t *fuente = zip_source_buffer(zip, escritos.last().constData(),
                                                 zip_uint64_t(escritos.last().size()), 0);
        if (!fuente || zip_file_replace(zip, zip_uint64_t(indice), fuente, 0) != 0) {
            if (fuente)
                zip_source_free(fuente);
            *error = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            return false;
        }
    }
    if (zip_close(zip) != 0) {
        *error = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return false;
    }
    return true;
}

} // namespace pexalo
