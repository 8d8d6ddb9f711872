// The sales return: the return form and save made for goods a customer brings
// back into the warehouse of the sale they came with, each stored document
// printed after the commit, and its annulment, refused when a lot no longer
// holds what the return brought in.
#pragma once

#include "documents/DescriptorDevolucion.h"

#include <QString>

class QWidget;

namespace pexalo {

class DatabaseConnection;

// The sales-return kind of the return form and save.
DescriptorDevolucion devolucionVenta();

// The form frmDetalleVentaDevolucion, printing each document it stores when
// printing of sales is switched on.
QWidget *nuevoFormularioDevolucionVenta();

// Annuls the sales return in one transaction: the annulment of every
// document kind, refused, with nothing changed, when a lot would go below
// zero. The refusal's words in *rechazo; false on refusal or failure.
bool anularDevolucionVenta(DatabaseConnection &connection, int devId, QString *rechazo);
// The same on the main connection, its refusal or failure shown once.
bool anularDevolucionVenta(int devId);

} // namespace pexalo
