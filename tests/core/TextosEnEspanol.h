// The literals shown to the user that do not pass through Traducir where the
// sources hand them over, each with its reason: the forms whose messages stay
// Spanish (every text of the file), single texts that stay Spanish, and
// captions the form-translation routine or the message's shower translates
// later. The translation test holds the program's sources to this list: any
// other literal shown to the user passes through Traducir.
#pragma once

namespace pexalo::test::enEspanol {

enum class Destino {
    Espanol,  // shown in Spanish whatever the language
    Traducido, // translated later: it needs its rows in every full language
};

// One exemption: a file, optionally one literal of it, where that literal ends up, and a reason in
// words. A text shown by several files needs an entry for each: "Buscar Contactos por texto" is
// listed once for each of five files. Texts are written as the sources hand them over, with their
// leading line breaks and %1 markers, as in "\nLa Cantidad debe ser mayor que 0." and "No se pudo
// crear la carpeta %1.".
struct Entrada {
    const char *archivo; // under src/
    const char *texto;   // nullptr: every text the file shows
    Destino destino;
    const char *motivo;
};

// Reasons shared by several entries.
inline constexpr const char *formularioEnEspanol
    = "its form shows its texts and messages in Spanish in every language";
// Used for single texts, not whole files: the form's other messages stay Spanish, but the file
// itself is not exempt as a whole. It covers titles such as "Atención", "Confirme" and "Verifique"
// as well as whole sentences.
inline constexpr const char *mensajesDelFormulario
    = "one of its form's own messages, which are Spanish in every language";
// Paired only with Destino::Traducido, for "Verifique" in the document and sale saves. Whoever
// shows the refusal translates that title, so it still needs its rows in every full language.
inline constexpr const char *tituloDelRechazo
    = "the title of a refusal: whoever shows the refusal translates it, unless its words stay "
      "Spanish";
// Used only with Destino::Espanol, for "Atención" in GuardadoCompra.cpp and
// GuardadoDevolucion.cpp. The same title has a different reason in frmDetalleDevolucion.cpp, where
// it is one of the form's own messages.
inline constexpr const char *tituloEnEspanol
    = "the title of a refusal whose words its form keeps Spanish in every language";
// Used once, for the quantity check in documents/MovimientoStock.cpp. The deletion refusal in the
// same file has its own inline reason instead.
inline constexpr const char *dialogoDelLote
    = "the lot dialog's own words, told again when the save checks the line: Spanish in every "
      "language, under the dialog's Spanish title";
// Every entry with this reason is Traducido. The captions belong to frmCuentaCorriente.cpp and
// frmBusquedaDocumentos.cpp. Other captions of frmBusquedaDocumentos.cpp, the "Filtro por ..."
// frame titles, are Espanol, so that file mixes both destinations.
inline constexpr const char *captionAlCargar
    = "a caption set before the form translates its controls, which translates it";
// Shared by the five detail and search forms that set "Buscar Contactos por texto". All five
// entries are Espanol. frmDetalleRemito.cpp's "Ingresar Ficha" tool tip keeps a separate inline
// reason.
inline constexpr const char *tooltipDelBoton
    = "the tool tip of the contact search button, which its form does not translate";

// Grouped by kind: whole files first, then start-up texts, captions set in code, document messages
// and stock messages. No file shown here has both a whole-file entry and single-text entries. The
// array is constexpr, so every reason must be a constant pointer or a literal. A text missing from
// the list is expected to go through Traducir where its source hands it over.
inline constexpr Entrada entradas[] = {
    // Forms and their services whose messages are Spanish, whatever the language.
    {"orders/frmOrden.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"orders/frmOrdenes.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"orders/frmProcesar.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"orders/frmVerificarUsuario.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"orders/AlmacenOrdenes.cpp", nullptr, Destino::Espanol,
     "the order form's save: its refusals are Spanish as the form's other messages"},
    {"quotes/frmDetallePresupuesto.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"quotes/AlmacenPresupuestos.cpp", nullptr, Destino::Espanol,
     "the quote form's save: its refusals are Spanish as the form's other messages"},
    {"app/frmOpciones.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"app/usuarios/frmPermisosUsuario.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"core/GuardadoUsuario.cpp", nullptr, Destino::Espanol,
     "the users form's save: the users form shows its texts in Spanish"},
    {"catalogue/frmMantCategorias.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"stock/frmMantLotes.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"reports/exportar/frmExportar.cpp", nullptr, Destino::Espanol, formularioEnEspanol},
    {"reports/importar/ImportacionTramvo.cpp", nullptr, Destino::Espanol,
     "the import's dialog and messages are Spanish in every language"},
    {"forms/frmVerificaUsuario.cpp", nullptr, Destino::Espanol, formularioEnEspanol},

    // Start-up and the program's fixed texts.
    {"app/Principal.cpp", "Copia de seguridad automática", Destino::Espanol,
     "the automatic backup's title, Spanish over its Spanish message (translated over the "
     "program's own texts about the backup)"},
    {"app/Principal.cpp",
     "La copia de seguridad no se realizó porque la base de datos está siendo utilizada por "
     "otro usuario.",
     Destino::Espanol, "the automatic backup's own message"},
    {"app/Principal.cpp", "DSN Creation Failed", Destino::Espanol,
     "start-up's own words for a data source it could not register, in every language"},
    {"app/Principal.cpp", "No se pudieron leer las traducciones %1.", Destino::Espanol,
     "the translations themselves cannot be read: one built-in sentence"},
    {"core/Configuracion.cpp", "No se pudo crear la carpeta %1.", Destino::Espanol,
     "a start-up failure before the translations are open"},
    {"app/frmAcercaDe.cpp", "System Information Is Unavailable At This Time", Destino::Espanol,
     "the About box's own words, in every language"},
    {"app/frmPresentacion.cpp", "Version ", Destino::Espanol,
     "the welcome window shows its texts untranslated"},
    {"app/frmLogin.cpp", "Login", Destino::Espanol,
     "the login's message boxes are titled \"Login\" in every language"},
    {"core/FuncionesComunes.cpp", "Seleccione primero una empresa", Destino::Espanol,
     "the handler error box's words for a missing current row, in every language"},
    {"data/DataEnvironment.cpp", "No data-environment command named ", Destino::Espanol,
     "a programming error: the code named a command the data environment lacks"},
    {"reports/ReportViewer.cpp", " - Pexalo ERP", Destino::Espanol,
     "the application's name after a report's translated caption"},
    {"reports/html/RsAHtml.cpp", " El recordset no ha sido abierto ", Destino::Espanol,
     "the HTML export's own words for a recordset that is not open"},

    // Captions and labels set in code.
    {"accounts/frmCuentaCorriente.cpp", "Total:", Destino::Espanol,
     "the account window's figure label is not translated"},
    {"accounts/frmCuentaCorriente.cpp", "Deudores", Destino::Traducido, captionAlCargar},
    {"accounts/frmCuentaCorriente.cpp", "Acreedores", Destino::Traducido, captionAlCargar},
    {"accounts/frmCuentaCorriente.cpp", "LISTADO DE DEUDORES", Destino::Traducido,
     captionAlCargar},
    {"accounts/frmCuentaCorriente.cpp", "LISTADO DE ACREEDORES", Destino::Traducido,
     captionAlCargar},
    {"reports/documentos/frmBusquedaDocumentos.cpp", "Compras - Reporte con Filtro",
     Destino::Traducido, captionAlCargar},
    {"reports/documentos/frmBusquedaDocumentos.cpp", "Remitos - Reporte con Filtro",
     Destino::Traducido, captionAlCargar},
    {"reports/documentos/frmBusquedaDocumentos.cpp", "Ventas - Reporte con Filtro",
     Destino::Traducido, captionAlCargar},
    {"reports/documentos/frmBusquedaDocumentos.cpp", "Proveedor:", Destino::Traducido,
     captionAlCargar},
    {"reports/documentos/frmBusquedaDocumentos.cpp", "Filtro por Número de Documento",
     Destino::Espanol, "the report filters' frames keep their Spanish captions"},
    {"reports/documentos/frmBusquedaDocumentos.cpp", "Filtro por Proveedor", Destino::Espanol,
     "the report filters' frames keep their Spanish captions"},
    {"reports/documentos/frmBusquedaDocumentos.cpp", "Filtro por Número de Remito",
     Destino::Espanol, "the report filters' frames keep their Spanish captions"},
    {"receipts/frmDetalleRecibo.cpp", "Proveedor:", Destino::Espanol,
     "the receipt form's labels are not translated"},
    {"receipts/frmDetalleRecibo.cpp", "Lista de Compras pendientes de pago", Destino::Espanol,
     "the receipt form's frame is not translated"},
    {"accounts/frmBuscarCuentaCorriente.cpp", "Buscar Contactos por texto", Destino::Espanol,
     tooltipDelBoton},
    {"documents/frmDetalleDevolucion.cpp", "Buscar Contactos por texto", Destino::Espanol,
     tooltipDelBoton},
    {"receipts/frmDetalleRecibo.cpp", "Buscar Contactos por texto", Destino::Espanol,
     tooltipDelBoton},
    {"sales/frmDetalleRemito.cpp", "Buscar Contactos por texto", Destino::Espanol,
     tooltipDelBoton},
    {"sales/frmDetalleVenta.cpp", "Buscar Contactos por texto", Destino::Espanol,
     tooltipDelBoton},
    {"sales/frmDetalleRemito.cpp", "Ingresar Ficha", Destino::Espanol,
     "the serial-number button's tool tip, which the form does not translate"},

    // The document forms' and services' own Spanish messages and titles.
    {"documents/GuardadoDocumento.cpp", "Verifique", Destino::Traducido, tituloDelRechazo},
    {"sales/GuardadoVenta.cpp", "Verifique", Destino::Traducido, tituloDelRechazo},
    {"documents/GuardadoDocumento.cpp", "Guardar Cliente", Destino::Espanol,
     mensajesDelFormulario},
    {"documents/GuardadoDocumento.cpp",
     "¿Desea guardar los cambios realizados a los datos del cliente?", Destino::Espanol,
     mensajesDelFormulario},
    {"purchases/GuardadoCompra.cpp",
     "No es posible modificar esta compra pues ya tiene un recibo de pago.", Destino::Espanol,
     mensajesDelFormulario},
    {"purchases/GuardadoCompra.cpp", "Atención", Destino::Espanol, tituloEnEspanol},
    {"documents/GuardadoDevolucion.cpp", "Atención", Destino::Espanol, tituloEnEspanol},
    {"documents/MovimientoStock.cpp", "La Cantidad debe ser mayor que 0.", Destino::Espanol,
     dialogoDelLote},
    {"documents/MovimientoStock.cpp",
     "No es posible eliminar la compra seleccionada porque no hay suficientes unidades en stock "
     "de alguno de los productos que contiene.",
     Destino::Espanol, "the purchase list's own refusal of a deletion, Spanish in every language"},
    {"sales/frmDetalleRemito.cpp",
     "Cambiar de Depósito limpiará todos los productos agregados al presente documento. "
     "¿Está seguro?",
     Destino::Espanol, mensajesDelFormulario},
    {"sales/frmDetalleRemito.cpp", "Confirme", Destino::Espanol, mensajesDelFormulario},
    {"documents/frmAgregarProducto.cpp", "Verifique", Destino::Espanol, mensajesDelFormulario},
    {"documents/frmDetalleDevolucion.cpp", "Atención", Destino::Espanol,
     mensajesDelFormulario},
    {"documents/picklists/SeleccionProductos.cpp", "No se han ingresado productos",
     Destino::Espanol, mensajesDelFormulario},
    {"documents/picklists/SeleccionProductos.cpp", "Verifique", Destino::Espanol,
     mensajesDelFormulario},
    {"documents/picklists/ListaParaElegir.cpp", "Seleccionar", Destino::Espanol,
     "the pick lists do not translate"},
    {"quotes/frmAgregarProductoPresupuesto.cpp", "Verifique", Destino::Espanol,
     mensajesDelFormulario},
    {"quotes/frmAgregarProductoPresupuesto.cpp", "\nLa Cantidad debe ser un valor numérico.",
     Destino::Espanol, mensajesDelFormulario},
    {"quotes/frmAgregarProductoPresupuesto.cpp", "\nLa Cantidad debe ser mayor que 0.",
     Destino::Espanol, mensajesDelFormulario},
    {"forms/DocumentoBase.cpp", "Atención", Destino::Espanol, mensajesDelFormulario},
    {"forms/LineasDocumento.cpp", "Atención", Destino::Espanol, mensajesDelFormulario},
    {"forms/LineasDocumento.cpp", "La cantidad a quitar debe ser un número mayor que cero",
     Destino::Espanol, mensajesDelFormulario},
    {"forms/ListaDocumentos.cpp", "Atención", Destino::Espanol, mensajesDelFormulario},
    {"forms/ListaDocumentos.cpp", "Resultados de la búsqueda", Destino::Espanol,
     mensajesDelFormulario},
    {"forms/ListaDocumentos.cpp", "Confirme que desea hacer", Destino::Espanol,
     mensajesDelFormulario},

    // The stock forms' own messages.
    {"stock/BajaLote.cpp", "Atención", Destino::Espanol, mensajesDelFormulario},
    {"stock/frmBusquedaLotes.cpp", "Atención", Destino::Espanol, mensajesDelFormulario},
    {"stock/frmBusquedaLotes.cpp", "Debe seleccionar una categoría", Destino::Espanol,
     mensajesDelFormulario},
    {"stock/frmBusquedaLotes.cpp", "Debe seleccionar una ubicación", Destino::Espanol,
     mensajesDelFormulario},
    {"stock/frmBusquedaStock.cpp", "Atención", Destino::Espanol, mensajesDelFormulario},
    {"stock/frmBusquedaStock.cpp", "Debe seleccionar una categoría", Destino::Espanol,
     mensajesDelFormulario},
    {"stock/frmBusquedaStock.cpp", "Debe seleccionar un depóstio", Destino::Espanol,
     mensajesDelFormulario},
    {"stock/frmBusquedaStock.cpp", "Debe seleccionar una ubicación", Destino::Espanol,
     mensajesDelFormulario},
};

} // namespace pexalo::test::enEspanol
