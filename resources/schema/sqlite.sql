-- Company database of Pexalo for SQLite: tables, indexes, views and the rows
-- an empty database starts with. Dates are ISO text ('YYYY-MM-DD', order
-- dates 'YYYY-MM-DD HH:MM:SS'). The DATE and DATETIME declarations keep that
-- text as it is and let the ODBC driver report the columns as dates. Keys that
-- are not autonumbers are declared INT, not INTEGER, so that SQLite refuses a
-- missing value instead of numbering the row itself.
-- SQLite does not hold a VARCHAR to its width: each text column checks its
-- length, so that an over-long text is refused here as on the other engines.
-- Every statement ends at a line whose last character is the semicolon, and
-- no comment or text holds one (the SQLite ODBC driver refuses a second one).

-- ---------------------------------------------------------------- tables

-- Product categories, descriptions are unique without regard to case
CREATE TABLE categorias (
    CatId          INTEGER PRIMARY KEY AUTOINCREMENT,
    CatDescripcion VARCHAR(50) CHECK (length(CatDescripcion) <= 50),
    CatDesactivada SMALLINT NOT NULL DEFAULT 0,
    CatClave       TEXT
);

-- Sectors (departments) of the company, descriptions unique without regard to case
CREATE TABLE sectores (
    SecId          INTEGER PRIMARY KEY AUTOINCREMENT,
    SecDescripcion VARCHAR(50) CHECK (length(SecDescripcion) <= 50),
    SecDesactivado SMALLINT NOT NULL DEFAULT 0,
    SecClave       TEXT
);

-- Cost centres
CREATE TABLE centrosdecosto (
    CenCosId          INTEGER PRIMARY KEY AUTOINCREMENT,
    CenCosDescripcion VARCHAR(50) CHECK (length(CenCosDescripcion) <= 50),
    CenCosDesactivado SMALLINT NOT NULL DEFAULT 0
);

-- Relation kinds of a contact: 1 customer, 2 supplier, 3 both
CREATE TABLE vinculos (
    VinId          INT NOT NULL PRIMARY KEY,
    VinDescripcion VARCHAR(255) CHECK (length(VinDescripcion) <= 255),
    VinDesactivado SMALLINT NOT NULL DEFAULT 0
);

-- Products, the description is unique without regard to case
CREATE TABLE productos (
    ProId             INTEGER PRIMARY KEY AUTOINCREMENT,
    ProCodigo         VARCHAR(20) CHECK (length(ProCodigo) <= 20),
    ProDescripcion    VARCHAR(100) CHECK (length(ProDescripcion) <= 100),
    CatId             INTEGER,
    ProUnidadMedida   VARCHAR(255) CHECK (length(ProUnidadMedida) <= 255),
    ProPrecio         REAL DEFAULT 0,
    ProCosto          REAL DEFAULT 0,
    ProMoneda         VARCHAR(255) CHECK (length(ProMoneda) <= 255),
    ProMinimo         INTEGER DEFAULT 0,
    ProIVA            REAL DEFAULT 0,
    EmpId             INTEGER DEFAULT 0,
    ProSinVencimiento SMALLINT NOT NULL DEFAULT 0,
    ProDesactivado    SMALLINT NOT NULL DEFAULT 0,
    ProFoto           VARCHAR(255) CHECK (length(ProFoto) <= 255),
    ProClave          TEXT,
    ProOrden          BLOB
);

-- Customers and suppliers (VinId tells which)
CREATE TABLE contactos (
    EmpId              INTEGER PRIMARY KEY AUTOINCREMENT,
    EmpNombreFantasia  VARCHAR(30) CHECK (length(EmpNombreFantasia) <= 30),
    EmpRazonSocial     VARCHAR(30) CHECK (length(EmpRazonSocial) <= 30),
    EmpRuc             VARCHAR(20) CHECK (length(EmpRuc) <= 20),
    EmpDireccion       VARCHAR(50) CHECK (length(EmpDireccion) <= 50),
    EmpCodigoPostal    VARCHAR(10) CHECK (length(EmpCodigoPostal) <= 10),
    EmpTelefono1       VARCHAR(20) CHECK (length(EmpTelefono1) <= 20),
    EmpTelefono2       VARCHAR(20) CHECK (length(EmpTelefono2) <= 20),
    EmpFax             VARCHAR(20) CHECK (length(EmpFax) <= 20),
    EmpEmail           VARCHAR(50) CHECK (length(EmpEmail) <= 50),
    EmpURL             VARCHAR(50) CHECK (length(EmpURL) <= 50),
    EmpZona            VARCHAR(50) CHECK (length(EmpZona) <= 50),
    EmpCiudad          VARCHAR(50) CHECK (length(EmpCiudad) <= 50),
    EmpProvinciaEstado VARCHAR(50) CHECK (length(EmpProvinciaEstado) <= 50),
    EmpPais            VARCHAR(50) CHECK (length(EmpPais) <= 50),
    VinId              INTEGER,
    EmpDesactivado     SMALLINT NOT NULL DEFAULT 0
);

-- Warehouses, the code is typed by the user
CREATE TABLE depositos (
    DepId          INT NOT NULL PRIMARY KEY,
    DepNombre      VARCHAR(50) CHECK (length(DepNombre) <= 50),
    DepDireccion   VARCHAR(50) CHECK (length(DepDireccion) <= 50),
    DepDesactivado SMALLINT NOT NULL DEFAULT 0
);

-- Quantity of a product in a warehouse, kept beside the lot quantities
CREATE TABLE depositos_productos (
    DepId       INTEGER NOT NULL,
    ProId       INTEGER NOT NULL,
    DepCantidad REAL DEFAULT 0,
    PRIMARY KEY (DepId, ProId)
);

-- Lots, the unit of stock
CREATE TABLE lotes (
    LotId          INTEGER PRIMARY KEY AUTOINCREMENT,
    ProId          INTEGER,
    DepId          INTEGER,
    LotNumero      VARCHAR(12) CHECK (length(LotNumero) <= 12),
    LotCantidad    REAL DEFAULT 0,
    LotIngreso     DATE,
    LotVencimiento DATE,
    LotUbicacion   VARCHAR(255) CHECK (length(LotUbicacion) <= 255)
);

-- Each product's stock, the sum of its lots' quantities, kept by the
-- triggers on lotes below (summed again, not added to, so that it never
-- drifts from the lots). Only the view cantidad_stock reads it.
CREATE TABLE stock_productos (
    ProId    INTEGER PRIMARY KEY,
    Cantidad REAL NOT NULL
);

-- Document types, one row per description and operation (Compra, Venta, Devolución)
CREATE TABLE "tipos de documento" (
    TipDocDescripcion VARCHAR(255) NOT NULL CHECK (length(TipDocDescripcion) <= 255),
    TipDocOperacion   VARCHAR(255) NOT NULL CHECK (length(TipDocOperacion) <= 255),
    PRIMARY KEY (TipDocDescripcion, TipDocOperacion)
);

-- Purchases, FacDescripcion is wide enough for the automatic entry of a delivery note
CREATE TABLE facturas (
    FacId             INTEGER PRIMARY KEY AUTOINCREMENT,
    TipDocDescripcion VARCHAR(255) CHECK (length(TipDocDescripcion) <= 255),
    FacNumero         VARCHAR(50) CHECK (length(FacNumero) <= 50),
    FacFecha          DATE,
    FacDescripcion    VARCHAR(255) CHECK (length(FacDescripcion) <= 255),
    EmpId             INTEGER,
    DepId             INTEGER,
    UsuLogin          VARCHAR(20) CHECK (length(UsuLogin) <= 20),
    CtaId             INTEGER DEFAULT 0,
    -- The delivery note whose line made this automatic incoming entry, 0 for a real purchase.
    RemId             INTEGER DEFAULT 0
);

-- Purchase lines, one per product
CREATE TABLE facturas_productos (
    FacId           INTEGER NOT NULL,
    ProId           INTEGER NOT NULL,
    FacProCosto     REAL DEFAULT 0,
    FacProMoneda    VARCHAR(255) CHECK (length(FacProMoneda) <= 255),
    FacProIVA       REAL DEFAULT 0,
    FacProCantidad  REAL DEFAULT 0,
    FacProAltaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INTEGER,
    PRIMARY KEY (FacId, ProId)
);

-- Purchase returns
CREATE TABLE facturas_devoluciones (
    DevId             INTEGER PRIMARY KEY AUTOINCREMENT,
    TipDocDescripcion VARCHAR(255) CHECK (length(TipDocDescripcion) <= 255),
    DevNumero         VARCHAR(12) CHECK (length(DevNumero) <= 12),
    DevFecha          DATE,
    FacNumero         VARCHAR(50) CHECK (length(FacNumero) <= 50),
    EmpId             INTEGER,
    UsuLogin          VARCHAR(20) CHECK (length(UsuLogin) <= 20),
    DevAnulada        SMALLINT NOT NULL DEFAULT 0,
    CtaId             INTEGER DEFAULT 0,
    -- The purchase returned, as chosen: several purchases may share its number.
    FacId             INTEGER DEFAULT 0
);

-- Purchase-return lines, one per product
CREATE TABLE facturas_devoluciones_productos (
    DevId           INTEGER NOT NULL,
    ProId           INTEGER NOT NULL,
    DevProCosto     REAL DEFAULT 0,
    DevProPrecio    REAL DEFAULT 0,
    DevProMoneda    VARCHAR(255) CHECK (length(DevProMoneda) <= 255),
    DevProIVA       REAL DEFAULT 0,
    DevProCantidad  REAL DEFAULT 0,
    DevProBajaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INTEGER,
    PRIMARY KEY (DevId, ProId)
);

-- Creditors: the open amount of each credit purchase
CREATE TABLE acreedores (
    EmpId   INTEGER NOT NULL,
    FacId   INTEGER NOT NULL,
    Importe REAL DEFAULT 0,
    PRIMARY KEY (EmpId, FacId)
);

-- Supplier current-account movements, FacId is the purchase (0 for returns)
CREATE TABLE cuenta_corriente_proveedores (
    CtaId       INTEGER PRIMARY KEY AUTOINCREMENT,
    CtaConcepto VARCHAR(255) CHECK (length(CtaConcepto) <= 255),
    CtaFecha    DATE,
    CtaDebe     REAL DEFAULT 0,
    CtaHaber    REAL DEFAULT 0,
    FacId       INTEGER DEFAULT 0
);

-- Supplier receipts, CtaId is the receipt's own movement, CtaIdSobre the paid purchase's
CREATE TABLE recibos_proveedores (
    RecId      INTEGER PRIMARY KEY AUTOINCREMENT,
    RecNumero  VARCHAR(12) CHECK (length(RecNumero) <= 12),
    RecFecha   DATE,
    EmpId      INTEGER,
    RecImporte REAL DEFAULT 0,
    FacNumero  VARCHAR(50) CHECK (length(FacNumero) <= 50),
    RecAnulado SMALLINT NOT NULL DEFAULT 0,
    UsuLogin   VARCHAR(20) CHECK (length(UsuLogin) <= 20),
    CtaId      INTEGER,
    CtaIdSobre INTEGER
);

-- Delivery notes, the patient columns are read by the searches only
CREATE TABLE remitos (
    RemId                  INTEGER PRIMARY KEY AUTOINCREMENT,
    RemNumero              VARCHAR(12) CHECK (length(RemNumero) <= 12),
    RemFecha               DATE,
    DepIdOrigen            INTEGER,
    DepIdDestino           INTEGER DEFAULT 0,
    PreNumero              VARCHAR(12) CHECK (length(PreNumero) <= 12),
    EmpId                  INTEGER DEFAULT 0,
    SecId                  INTEGER,
    RemNomSolicitante      VARCHAR(255) CHECK (length(RemNomSolicitante) <= 255),
    UsuLogin               VARCHAR(20) CHECK (length(UsuLogin) <= 20),
    RemAnulado             SMALLINT NOT NULL DEFAULT 0,
    RemObservaciones       VARCHAR(255) CHECK (length(RemObservaciones) <= 255),
    RemNumFicha            VARCHAR(255) CHECK (length(RemNumFicha) <= 255),
    RemFicha               TEXT,
    REMNOMPACIENTE         VARCHAR(255) CHECK (length(REMNOMPACIENTE) <= 255),
    REMNUMHISTORIAPACIENTE VARCHAR(255) CHECK (length(REMNUMHISTORIAPACIENTE) <= 255)
);

-- Delivery-note lines, one per product
CREATE TABLE remitos_productos (
    RemId           INTEGER NOT NULL,
    ProId           INTEGER NOT NULL,
    RemProPrecio    REAL DEFAULT 0,
    RemProCosto     REAL DEFAULT 0,
    RemProMoneda    VARCHAR(255) CHECK (length(RemProMoneda) <= 255),
    RemProIVA       REAL DEFAULT 0,
    RemProCantidad  REAL DEFAULT 0,
    RemProBajaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INTEGER,
    PRIMARY KEY (RemId, ProId)
);

-- Sales, SecId and the two upper-case texts are read by the searches only
CREATE TABLE ventas (
    VenId                  INTEGER PRIMARY KEY AUTOINCREMENT,
    TipDocDescripcion      VARCHAR(255) CHECK (length(TipDocDescripcion) <= 255),
    VenNumero              VARCHAR(12) CHECK (length(VenNumero) <= 12),
    VenFecha               DATE,
    DepIdOrigen            INTEGER,
    RemNumero              VARCHAR(12) CHECK (length(RemNumero) <= 12),
    EmpId                  INTEGER,
    UsuLogin               VARCHAR(20) CHECK (length(UsuLogin) <= 20),
    VenAnulada             SMALLINT NOT NULL DEFAULT 0,
    CtaId                  INTEGER DEFAULT 0,
    SecId                  INTEGER,
    VENNOMSOLICITANTE      VARCHAR(255) CHECK (length(VENNOMSOLICITANTE) <= 255),
    VENNUMHISTORIAPACIENTE VARCHAR(255) CHECK (length(VENNUMHISTORIAPACIENTE) <= 255)
);

-- Sale lines, one per product
CREATE TABLE ventas_productos (
    VenId           INTEGER NOT NULL,
    ProId           INTEGER NOT NULL,
    VenProCosto     REAL DEFAULT 0,
    VenProPrecio    REAL DEFAULT 0,
    VenProMoneda    VARCHAR(255) CHECK (length(VenProMoneda) <= 255),
    VenProIVA       REAL DEFAULT 0,
    VenProCantidad  REAL DEFAULT 0,
    VenProBajaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INTEGER,
    VenProFacturado SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (VenId, ProId)
);

-- Sales returns
CREATE TABLE ventas_devoluciones (
    DevId             INTEGER PRIMARY KEY AUTOINCREMENT,
    TipDocDescripcion VARCHAR(255) CHECK (length(TipDocDescripcion) <= 255),
    DevNumero         VARCHAR(12) CHECK (length(DevNumero) <= 12),
    DevFecha          DATE,
    VenNumero         VARCHAR(12) CHECK (length(VenNumero) <= 12),
    EmpId             INTEGER,
    UsuLogin          VARCHAR(20) CHECK (length(UsuLogin) <= 20),
    DevAnulada        SMALLINT NOT NULL DEFAULT 0,
    CtaId             INTEGER DEFAULT 0,
    -- The sale returned, as chosen: several sales may share its number.
    VenId             INTEGER DEFAULT 0
);

-- Sales-return lines, one per product
CREATE TABLE ventas_devoluciones_productos (
    DevId           INTEGER NOT NULL,
    ProId           INTEGER NOT NULL,
    DevProCosto     REAL DEFAULT 0,
    DevProPrecio    REAL DEFAULT 0,
    DevProMoneda    VARCHAR(255) CHECK (length(DevProMoneda) <= 255),
    DevProIVA       REAL DEFAULT 0,
    DevProCantidad  REAL DEFAULT 0,
    DevProAltaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INTEGER,
    DevProFacturado SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (DevId, ProId)
);

-- Debtors: the open amount of each credit sale
CREATE TABLE deudores (
    EmpId   INTEGER NOT NULL,
    VenId   INTEGER NOT NULL,
    Importe REAL DEFAULT 0,
    PRIMARY KEY (EmpId, VenId)
);

-- Customer current-account movements: VenId is the sale, CtaSaldo a balance value (0 at
-- insert, written when a sale's movement is voided), EmpId optional
CREATE TABLE cuenta_corriente (
    CtaId       INTEGER PRIMARY KEY AUTOINCREMENT,
    CtaConcepto VARCHAR(255) CHECK (length(CtaConcepto) <= 255),
    CtaFecha    DATE,
    CtaDebe     REAL DEFAULT 0,
    CtaHaber    REAL DEFAULT 0,
    VenId       INTEGER DEFAULT 0,
    CtaSaldo    REAL DEFAULT 0,
    EmpId       INTEGER
);

-- Customer receipts, CtaId is the receipt's own movement, CtaIdSobre the paid sale's
CREATE TABLE recibos (
    RecId      INTEGER PRIMARY KEY AUTOINCREMENT,
    RecNumero  VARCHAR(12) CHECK (length(RecNumero) <= 12),
    RecFecha   DATE,
    EmpId      INTEGER,
    RecImporte REAL DEFAULT 0,
    VenNumero  VARCHAR(12) CHECK (length(VenNumero) <= 12),
    RecAnulado SMALLINT NOT NULL DEFAULT 0,
    UsuLogin   VARCHAR(20) CHECK (length(UsuLogin) <= 20),
    CtaId      INTEGER,
    CtaIdSobre INTEGER
);

-- Quotes
CREATE TABLE presupuestos (
    PreId            INTEGER PRIMARY KEY AUTOINCREMENT,
    PreNumero        VARCHAR(12) CHECK (length(PreNumero) <= 12),
    PreLugar         VARCHAR(255) CHECK (length(PreLugar) <= 255),
    PreFecha         DATE,
    PreSaludo        VARCHAR(255) CHECK (length(PreSaludo) <= 255),
    EmpId            INTEGER,
    PreDescripcion1  TEXT,
    PreDescripcion2  TEXT,
    PreDescripcion3  TEXT,
    PreOtroConcepto1 VARCHAR(255) CHECK (length(PreOtroConcepto1) <= 255),
    PreOtroConcepto2 VARCHAR(255) CHECK (length(PreOtroConcepto2) <= 255),
    PreOtroConcepto3 VARCHAR(255) CHECK (length(PreOtroConcepto3) <= 255),
    PreOtroPrecio1   REAL DEFAULT 0,
    PreOtroPrecio2   REAL DEFAULT 0,
    PreOtroPrecio3   REAL DEFAULT 0,
    PreOtroMoneda1   VARCHAR(255) CHECK (length(PreOtroMoneda1) <= 255),
    PreOtroMoneda2   VARCHAR(255) CHECK (length(PreOtroMoneda2) <= 255),
    PreOtroMoneda3   VARCHAR(255) CHECK (length(PreOtroMoneda3) <= 255),
    PreDespedida     TEXT,
    PreFirma         TEXT,
    PreTextoVigencia VARCHAR(255) CHECK (length(PreTextoVigencia) <= 255),
    PreVigencia      INTEGER DEFAULT 0,
    UsuLogin         VARCHAR(20) CHECK (length(UsuLogin) <= 20)
);

-- Quote lines, one per product
CREATE TABLE presupuestos_productos (
    PreId          INTEGER NOT NULL,
    ProId          INTEGER NOT NULL,
    PreProPrecio   REAL DEFAULT 0,
    PreProMoneda   VARCHAR(255) CHECK (length(PreProMoneda) <= 255),
    PreProCantidad REAL DEFAULT 0,
    PRIMARY KEY (PreId, ProId)
);

-- Purchase orders, one product each, OrdFecha holds date and time
CREATE TABLE ordenes (
    OrdId           INTEGER PRIMARY KEY AUTOINCREMENT,
    OrdFecha        DATETIME,
    UsuLogin        VARCHAR(20) CHECK (length(UsuLogin) <= 20),
    OrdCantidad     REAL DEFAULT 0,
    OrdUnidadMedida VARCHAR(255) CHECK (length(OrdUnidadMedida) <= 255),
    ProId           INTEGER,
    OrdComentario   VARCHAR(250) CHECK (length(OrdComentario) <= 250),
    OrdLugarEntrega VARCHAR(255) CHECK (length(OrdLugarEntrega) <= 255),
    OrdPrioridad    VARCHAR(255) CHECK (length(OrdPrioridad) <= 255),
    SolicitanteId   INTEGER DEFAULT 0,
    AutorizanteId   INTEGER DEFAULT 0,
    SecId           INTEGER,
    CenCosId        INTEGER,
    OrdEstado       VARCHAR(255) DEFAULT 'Pendiente' CHECK (length(OrdEstado) <= 255),
    ProcesadoId     INTEGER DEFAULT 0
);

-- Supplier prices offered for an order, the accepted one is the order's price
CREATE TABLE precios (
    PreId          INTEGER PRIMARY KEY AUTOINCREMENT,
    OrdId          INTEGER,
    EmpId          INTEGER,
    PreContacto    VARCHAR(255) CHECK (length(PreContacto) <= 255),
    PrePrecio      REAL DEFAULT 0,
    PreMoneda      VARCHAR(255) CHECK (length(PreMoneda) <= 255),
    PreFormaPago   VARCHAR(255) CHECK (length(PreFormaPago) <= 255),
    PreFecha       DATE,
    PreFecVigencia DATE,
    PreAceptado    SMALLINT NOT NULL DEFAULT 0
);

-- Users, logins unique without regard to case, passwords stored as Argon2id hash strings
CREATE TABLE usuarios (
    UsuId          INTEGER PRIMARY KEY AUTOINCREMENT,
    UsuLogin       VARCHAR(20) NOT NULL CHECK (length(UsuLogin) <= 20),
    UsuPassword    VARCHAR(255) CHECK (length(UsuPassword) <= 255),
    UsuNombre      VARCHAR(50) CHECK (length(UsuNombre) <= 50),
    UsuDesactivado SMALLINT NOT NULL DEFAULT 0,
    UsuClave       TEXT
);

-- Modules that permissions are granted on, 2 governs purchase orders
CREATE TABLE modulos (
    ModId  INT NOT NULL PRIMARY KEY,
    Nombre VARCHAR(255) CHECK (length(Nombre) <= 255)
);

-- Permissions of a module, PerId is unique over all modules
CREATE TABLE permisos (
    PerId       INT NOT NULL PRIMARY KEY,
    ModId       INTEGER,
    Nombre      VARCHAR(255) CHECK (length(Nombre) <= 255),
    Descripcion VARCHAR(255) CHECK (length(Descripcion) <= 255)
);

-- Granted permissions
CREATE TABLE usuarios_permisos (
    UsuId INTEGER NOT NULL,
    ModId INTEGER NOT NULL,
    PerId INTEGER NOT NULL,
    PRIMARY KEY (UsuId, ModId, PerId)
);

-- A row each save writes in its transaction just before the commit, with a
-- token of its own: when the connection is lost at the commit itself, the
-- program asks by the token, once connected again, whether it was kept.
-- Only a server's connection can lose a commit's answer; the table is here
-- so that every engine holds the same tables
CREATE TABLE commit_marks (
    Token  VARCHAR(36) NOT NULL PRIMARY KEY CHECK (length(Token) <= 36),
    MadeAt DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP
);

-- Version of this schema, upgrade scripts raise it
CREATE TABLE schema_version (
    version INTEGER NOT NULL
);

-- Who made the folded copies and collation keys (the program's folding and
-- ICU's collator, by their versions), and the stamp that the file's header
-- (user_version) carries beside it: a file loaded from a dump has the row
-- without the stamp, and its copies came with its rows. The program makes
-- every copy and key again when this names another maker, or nothing.
CREATE TABLE program_keys (
    Maker     VARCHAR(255) NOT NULL CHECK (length(Maker) <= 255),
    FileStamp INTEGER NOT NULL
);

-- ---------------------------------------------------------------- indexes

-- Descriptions and logins are unique without regard to letter case, for every
-- letter (NOCASE folds A to Z only): through the folded copy that the
-- program's connections keep in CatClave, SecClave, ProClave and UsuClave.
-- Nothing here needs the program: any SQLite tool checks, reads and writes
-- the file. A row written by another tool has its copy Null (the triggers
-- below clear it when a description changes or a copy comes with the row)
-- until the program's next start fills it, finding those rows through these
-- same indexes; meanwhile the program's connections compare such a row by
-- its text.
CREATE UNIQUE INDEX ux_categorias_catdescripcion ON categorias (CatClave);
CREATE UNIQUE INDEX ux_sectores_secdescripcion ON sectores (SecClave);
CREATE UNIQUE INDEX ux_productos_prodescripcion ON productos (ProClave);
CREATE UNIQUE INDEX ux_usuarios_usulogin ON usuarios (UsuClave);

-- Dates, numbers, products, warehouses and the links the lists and views follow
CREATE INDEX ix_productos_catid ON productos (CatId);
CREATE INDEX ix_productos_procodigo ON productos (ProCodigo);
-- The products form's unit and currency lists read each column's distinct
-- values from these alone.
CREATE INDEX ix_productos_prounidadmedida ON productos (ProUnidadMedida);
CREATE INDEX ix_productos_promoneda ON productos (ProMoneda);
-- The products in the grids' Spanish order, ties by ProId: ProOrden is the
-- description's collation key, which the program's connections keep and
-- which orders byte by byte as the grids' collator orders the texts. A grid
-- reads its first screen without a sort. It holds every column the product
-- grids read (the products form, the pick list and the document forms'
-- product frame), so that a list read in this order never looks a row up in
-- the table.
CREATE INDEX ix_productos_prodescripcion_grilla ON productos (
    ProOrden, ProId, ProDescripcion, ProDesactivado, ProCodigo, ProPrecio, ProCosto,
    ProIVA, ProMinimo, ProUnidadMedida, CatId);
CREATE INDEX ix_lotes_proid_depid ON lotes (ProId, DepId, LotIngreso);
-- The stock totals read only the quantity: this index answers them alone.
CREATE INDEX ix_lotes_proid_lotcantidad ON lotes (ProId, LotCantidad);
CREATE INDEX ix_lotes_depid ON lotes (DepId);
CREATE INDEX ix_lotes_lotvencimiento ON lotes (LotVencimiento);
CREATE INDEX ix_depositos_productos_proid ON depositos_productos (ProId);
CREATE INDEX ix_tipos_documento_operacion ON "tipos de documento" (TipDocOperacion);
CREATE INDEX ix_facturas_facfecha ON facturas (FacFecha);
CREATE INDEX ix_facturas_facnumero ON facturas (FacNumero);
CREATE INDEX ix_facturas_empid ON facturas (EmpId);
CREATE INDEX ix_facturas_ctaid ON facturas (CtaId);
-- The automatic incoming entries of a delivery note, which its annulment reads.
CREATE INDEX ix_facturas_remid ON facturas (RemId);
CREATE INDEX ix_facturas_productos_proid ON facturas_productos (ProId);
CREATE INDEX ix_facturas_productos_lotid ON facturas_productos (LotId);
CREATE INDEX ix_facturas_devoluciones_devfecha ON facturas_devoluciones (DevFecha);
CREATE INDEX ix_facturas_devoluciones_devnumero ON facturas_devoluciones (DevNumero);
CREATE INDEX ix_facturas_devoluciones_ctaid ON facturas_devoluciones (CtaId);
CREATE INDEX ix_facturas_devoluciones_empid ON facturas_devoluciones (EmpId);
CREATE INDEX ix_facturas_devoluciones_facid ON facturas_devoluciones (FacId);
CREATE INDEX ix_facturas_devoluciones_productos_proid ON facturas_devoluciones_productos (ProId);
CREATE INDEX ix_facturas_devoluciones_productos_lotid ON facturas_devoluciones_productos (LotId);
CREATE INDEX ix_acreedores_facid ON acreedores (FacId);
CREATE INDEX ix_acreedores_empid ON acreedores (EmpId);
CREATE INDEX ix_cuenta_corriente_proveedores_facid ON cuenta_corriente_proveedores (FacId);
CREATE INDEX ix_cuenta_corriente_proveedores_ctafecha ON cuenta_corriente_proveedores (CtaFecha);
CREATE INDEX ix_recibos_proveedores_recfecha ON recibos_proveedores (RecFecha);
CREATE INDEX ix_recibos_proveedores_empid ON recibos_proveedores (EmpId);
CREATE INDEX ix_recibos_proveedores_ctaid ON recibos_proveedores (CtaId);
CREATE INDEX ix_recibos_proveedores_ctaidsobre ON recibos_proveedores (CtaIdSobre);
CREATE INDEX ix_remitos_remfecha ON remitos (RemFecha);
CREATE INDEX ix_remitos_remnumero ON remitos (RemNumero);
CREATE INDEX ix_remitos_remnomsolicitante ON remitos (RemNomSolicitante);
CREATE INDEX ix_remitos_productos_proid ON remitos_productos (ProId);
CREATE INDEX ix_remitos_productos_lotid ON remitos_productos (LotId);
CREATE INDEX ix_ventas_venfecha ON ventas (VenFecha);
CREATE INDEX ix_ventas_vennumero ON ventas (VenNumero);
CREATE INDEX ix_ventas_empid ON ventas (EmpId);
CREATE INDEX ix_ventas_ctaid ON ventas (CtaId);
-- The sales that carry a delivery note's number, which its annulment and the
-- sales made from it read.
CREATE INDEX ix_ventas_remnumero ON ventas (RemNumero);
CREATE INDEX ix_ventas_productos_proid ON ventas_productos (ProId);
CREATE INDEX ix_ventas_productos_lotid ON ventas_productos (LotId);
CREATE INDEX ix_ventas_devoluciones_devfecha ON ventas_devoluciones (DevFecha);
CREATE INDEX ix_ventas_devoluciones_devnumero ON ventas_devoluciones (DevNumero);
CREATE INDEX ix_ventas_devoluciones_ctaid ON ventas_devoluciones (CtaId);
CREATE INDEX ix_ventas_devoluciones_empid ON ventas_devoluciones (EmpId);
CREATE INDEX ix_ventas_devoluciones_venid ON ventas_devoluciones (VenId);
CREATE INDEX ix_ventas_devoluciones_productos_proid ON ventas_devoluciones_productos (ProId);
CREATE INDEX ix_ventas_devoluciones_productos_lotid ON ventas_devoluciones_productos (LotId);
CREATE INDEX ix_deudores_venid ON deudores (VenId);
CREATE INDEX ix_deudores_empid ON deudores (EmpId);
CREATE INDEX ix_cuenta_corriente_venid ON cuenta_corriente (VenId);
CREATE INDEX ix_cuenta_corriente_ctafecha ON cuenta_corriente (CtaFecha);
CREATE INDEX ix_cuenta_corriente_empid ON cuenta_corriente (EmpId);
-- The movements with a balance, which a voided sale's balance sums: few,
-- however long the account's history.
CREATE INDEX ix_cuenta_corriente_saldo ON cuenta_corriente (CtaId, CtaSaldo)
    WHERE CtaSaldo <> 0;
CREATE INDEX ix_recibos_recfecha ON recibos (RecFecha);
CREATE INDEX ix_recibos_recnumero ON recibos (RecNumero);
CREATE INDEX ix_recibos_empid ON recibos (EmpId);
CREATE INDEX ix_recibos_ctaid ON recibos (CtaId);
CREATE INDEX ix_recibos_ctaidsobre ON recibos (CtaIdSobre);
CREATE INDEX ix_presupuestos_prefecha ON presupuestos (PreFecha);
CREATE INDEX ix_presupuestos_prenumero ON presupuestos (PreNumero);
-- The longest validity, which bounds the dates of the quotes about to expire.
CREATE INDEX ix_presupuestos_previgencia ON presupuestos (PreVigencia);
CREATE INDEX ix_ordenes_ordestado ON ordenes (OrdEstado);
CREATE INDEX ix_ordenes_proid ON ordenes (ProId);
CREATE INDEX ix_precios_ordid ON precios (OrdId);
CREATE INDEX ix_permisos_modid ON permisos (ModId);

-- ---------------------------------------------------------------- triggers

-- A description or login that changes loses its folded copy (and a product
-- its collation key), and so does a row inserted with copies of its own
-- (the program inserts none: another tool's, perhaps made for another text):
-- the program's connections fill them again at once, a row written by
-- another tool at the program's next start.
CREATE TRIGGER tr_categorias_clave_alta AFTER INSERT ON categorias
WHEN NEW.CatClave IS NOT NULL
BEGIN
    UPDATE categorias SET CatClave = NULL WHERE CatId = NEW.CatId;
END;

CREATE TRIGGER tr_sectores_clave_alta AFTER INSERT ON sectores
WHEN NEW.SecClave IS NOT NULL
BEGIN
    UPDATE sectores SET SecClave = NULL WHERE SecId = NEW.SecId;
END;

CREATE TRIGGER tr_productos_clave_alta AFTER INSERT ON productos
WHEN NEW.ProClave IS NOT NULL OR NEW.ProOrden IS NOT NULL
BEGIN
    UPDATE productos SET ProClave = NULL, ProOrden = NULL WHERE ProId = NEW.ProId;
END;

CREATE TRIGGER tr_usuarios_clave_alta AFTER INSERT ON usuarios
WHEN NEW.UsuClave IS NOT NULL
BEGIN
    UPDATE usuarios SET UsuClave = NULL WHERE UsuId = NEW.UsuId;
END;

CREATE TRIGGER tr_categorias_clave AFTER UPDATE OF CatDescripcion ON categorias
BEGIN
    UPDATE categorias SET CatClave = NULL WHERE CatId = NEW.CatId;
END;

CREATE TRIGGER tr_sectores_clave AFTER UPDATE OF SecDescripcion ON sectores
BEGIN
    UPDATE sectores SET SecClave = NULL WHERE SecId = NEW.SecId;
END;

CREATE TRIGGER tr_productos_clave AFTER UPDATE OF ProDescripcion ON productos
BEGIN
    UPDATE productos SET ProClave = NULL, ProOrden = NULL WHERE ProId = NEW.ProId;
END;

CREATE TRIGGER tr_usuarios_clave AFTER UPDATE OF UsuLogin ON usuarios
BEGIN
    UPDATE usuarios SET UsuClave = NULL WHERE UsuId = NEW.UsuId;
END;

-- A lot added, changed or removed sums its product's lots again; a lot moved
-- to another product sums both. Lots without a product count for none.
CREATE TRIGGER tr_lotes_stock_alta AFTER INSERT ON lotes
WHEN NEW.ProId IS NOT NULL
BEGIN
    INSERT OR REPLACE INTO stock_productos (ProId, Cantidad)
    SELECT NEW.ProId, COALESCE(SUM(LotCantidad), 0) FROM lotes WHERE ProId = NEW.ProId;
END;

CREATE TRIGGER tr_lotes_stock_cambio AFTER UPDATE OF ProId, LotCantidad ON lotes
WHEN NEW.ProId IS NOT NULL
BEGIN
    INSERT OR REPLACE INTO stock_productos (ProId, Cantidad)
    SELECT NEW.ProId, COALESCE(SUM(LotCantidad), 0) FROM lotes WHERE ProId = NEW.ProId;
END;

CREATE TRIGGER tr_lotes_stock_traslado AFTER UPDATE OF ProId ON lotes
WHEN OLD.ProId IS NOT NULL AND OLD.ProId IS NOT NEW.ProId
BEGIN
    INSERT OR REPLACE INTO stock_productos (ProId, Cantidad)
    SELECT OLD.ProId, COALESCE(SUM(LotCantidad), 0) FROM lotes WHERE ProId = OLD.ProId;
END;

CREATE TRIGGER tr_lotes_stock_baja AFTER DELETE ON lotes
WHEN OLD.ProId IS NOT NULL
BEGIN
    INSERT OR REPLACE INTO stock_productos (ProId, Cantidad)
    SELECT OLD.ProId, COALESCE(SUM(LotCantidad), 0) FROM lotes WHERE ProId = OLD.ProId;
END;

-- ---------------------------------------------------------------- views

-- Stock per product: the sum of its lots, 0 for a product without lots. The
-- main window filters this view at every refresh; at a hundred thousand
-- products summing each product's lots there took longer than the refresh may,
-- so the sums are kept in stock_productos as the lots change and the view
-- reads them by key. The ODBC driver types an expression column by its first
-- row, so the sum is cast to REAL: an integer 0 first would truncate every
-- quantity after it
CREATE VIEW cantidad_stock AS
SELECT p.ProCodigo AS PROCODIGO,
       p.ProDescripcion AS PRODESCRIPCION,
       p.ProMinimo AS PROMINIMO,
       CAST(COALESCE(s.Cantidad, 0) AS REAL) AS CANTIDAD
FROM productos p
LEFT JOIN stock_productos s ON s.ProId = p.ProId;

-- Lots with stock that expire from today on, leaving out products that never
-- expire and lots already expired; the main window lists those within the
-- warning days its tab shows (DiasAviso)
CREATE VIEW venc_proximo AS
SELECT p.ProCodigo AS PROCODIGO,
       p.ProDescripcion AS PRODESCRIPCION,
       l.LotId AS LOTID,
       l.LotNumero AS LOTNUMERO,
       l.LotIngreso AS LOTINGRESO,
       l.LotVencimiento AS LOTVENCIMIENTO
FROM lotes l
INNER JOIN productos p ON p.ProId = l.ProId
WHERE l.LotCantidad > 0
  AND p.ProSinVencimiento = 0
  AND l.LotVencimiento >= date('now', 'localtime');

-- Customer movements with the document and contact they belong to: a receipt
-- or a sales return by the movement it stores, a sale by VenId
-- EmpId is read from the contact row, a table column: the SQLite ODBC driver
-- types an expression column by its first row, text when that row has none
CREATE VIEW cuenta_corriente_documentos AS
SELECT c.CtaId,
       c.CtaFecha,
       c.CtaConcepto,
       c.CtaDebe,
       c.CtaHaber,
       c.CtaSaldo,
       c.VenId,
       e.EmpId,
       e.EmpNombreFantasia,
       CASE WHEN r.RecId IS NOT NULL THEN 'Recibo'
            WHEN d.DevId IS NOT NULL THEN d.TipDocDescripcion
            ELSE v.TipDocDescripcion END AS TipDocDescripcion,
       CASE WHEN r.RecId IS NOT NULL THEN r.RecNumero
            WHEN d.DevId IS NOT NULL THEN d.DevNumero
            ELSE v.VenNumero END AS NroDoc
FROM cuenta_corriente c
LEFT JOIN recibos r ON r.CtaId = c.CtaId
LEFT JOIN ventas_devoluciones d ON d.CtaId = c.CtaId
LEFT JOIN ventas v ON v.VenId = c.VenId
LEFT JOIN contactos e ON e.EmpId = COALESCE(c.EmpId, r.EmpId, d.EmpId, v.EmpId);

-- Supplier movements with the document and contact they belong to: a receipt
-- or a purchase return by the movement it stores, a purchase by FacId
-- EmpId is read from the contact row, a table column: the SQLite ODBC driver
-- types an expression column by its first row, text when that row has none
CREATE VIEW cuenta_corriente_proveedores_documentos AS
SELECT c.CtaId,
       c.CtaFecha,
       c.CtaConcepto,
       c.CtaDebe,
       c.CtaHaber,
       c.FacId,
       e.EmpId,
       e.EmpNombreFantasia,
       CASE WHEN r.RecId IS NOT NULL THEN 'Recibo'
            WHEN d.DevId IS NOT NULL THEN d.TipDocDescripcion
            ELSE f.TipDocDescripcion END AS TipDocDescripcion,
       CASE WHEN r.RecId IS NOT NULL THEN r.RecNumero
            WHEN d.DevId IS NOT NULL THEN d.DevNumero
            ELSE f.FacNumero END AS NroDoc
FROM cuenta_corriente_proveedores c
LEFT JOIN recibos_proveedores r ON r.CtaId = c.CtaId
LEFT JOIN facturas_devoluciones d ON d.CtaId = c.CtaId
LEFT JOIN facturas f ON f.FacId = c.FacId
LEFT JOIN contactos e ON e.EmpId = COALESCE(r.EmpId, d.EmpId, f.EmpId);

-- One row per order with its accepted price (the first one when several are
-- ticked, Null price columns when none is) and the names it refers to; the
-- price is looked up per order, so that a list reads its first orders
-- without the prices of every order
CREATE VIEW v_ordenes_preciosaceptados AS
SELECT o.OrdId,
       o.OrdFecha,
       o.UsuLogin,
       o.OrdCantidad,
       o.OrdUnidadMedida,
       o.ProId,
       o.OrdComentario,
       o.OrdLugarEntrega,
       o.OrdPrioridad,
       o.SolicitanteId,
       o.AutorizanteId,
       o.SecId,
       o.CenCosId,
       o.OrdEstado,
       o.ProcesadoId,
       pr.ProDescripcion,
       pr.ProDescripcion AS OrdDescripcion,
       s.SecDescripcion,
       cc.CenCosDescripcion,
       us.UsuNombre AS NomSolicitante,
       ua.UsuNombre AS NomAutorizante,
       p.PrePrecio,
       p.PreMoneda,
       e.EmpNombreFantasia AS Proveedor,
       date(o.OrdFecha) AS OrdFecGestion
FROM ordenes o
LEFT JOIN precios p ON p.PreId = (SELECT MIN(a.PreId)
                                   FROM precios a
                                   WHERE a.OrdId = o.OrdId AND a.PreAceptado <> 0)
LEFT JOIN contactos e ON e.EmpId = p.EmpId
LEFT JOIN productos pr ON pr.ProId = o.ProId
LEFT JOIN sectores s ON s.SecId = o.SecId
LEFT JOIN centrosdecosto cc ON cc.CenCosId = o.CenCosId
LEFT JOIN usuarios us ON us.UsuId = o.SolicitanteId
LEFT JOIN usuarios ua ON ua.UsuId = o.AutorizanteId;

-- Supplier prices with the supplier's trade name
CREATE VIEW v_precios_proveedores AS
SELECT p.PreId,
       p.OrdId,
       p.EmpId,
       e.EmpNombreFantasia AS Proveedor,
       p.PreContacto,
       p.PrePrecio,
       p.PreMoneda,
       p.PreFormaPago,
       p.PreFecha,
       p.PreFecVigencia,
       p.PreAceptado
FROM precios p
LEFT JOIN contactos e ON e.EmpId = p.EmpId;

-- Other-cost concepts used in earlier quotes, each once
CREATE VIEW V_PRESUPUESTOS_CONCEPTOS AS
SELECT PreOtroConcepto1 AS Concepto FROM presupuestos WHERE PreOtroConcepto1 <> ''
UNION
SELECT PreOtroConcepto2 FROM presupuestos WHERE PreOtroConcepto2 <> ''
UNION
SELECT PreOtroConcepto3 FROM presupuestos WHERE PreOtroConcepto3 <> '';

-- Currencies in use in quotes and products, each once
CREATE VIEW V_PRESUPUESTOS_MONEDAS AS
SELECT PreOtroMoneda1 AS Moneda FROM presupuestos WHERE PreOtroMoneda1 <> ''
UNION
SELECT PreOtroMoneda2 FROM presupuestos WHERE PreOtroMoneda2 <> ''
UNION
SELECT PreOtroMoneda3 FROM presupuestos WHERE PreOtroMoneda3 <> ''
UNION
SELECT PreProMoneda FROM presupuestos_productos WHERE PreProMoneda <> ''
UNION
SELECT ProMoneda FROM productos WHERE ProMoneda <> '';

-- ---------------------------------------------------------------- rows

-- Relation kinds: customer lists take 1 and 3, supplier lists 2 and 3
INSERT INTO vinculos (VinId, VinDescripcion, VinDesactivado) VALUES
    (1, 'Cliente', 0),
    (2, 'Proveedor', 0),
    (3, 'Cliente y Proveedor', 0);

-- Modules tested by name by the main window, 2 governs purchase orders
INSERT INTO modulos (ModId, Nombre) VALUES
    (1, 'Contactos'),
    (2, 'Compras'),
    (3, 'Stock'),
    (4, 'Presupuestos'),
    (5, 'Ventas'),
    (6, 'Herramientas');

-- Permissions: PerId is unique over all modules, 5 and 7 of module 2 move
-- orders to En trámite and Cumplida
INSERT INTO permisos (PerId, ModId, Nombre, Descripcion) VALUES
    (1, 1, 'Todo', 'Alta, modificación, consulta e impresión de contactos'),
    (2, 1, 'Solo lectura', 'Consulta e impresión de contactos, sin altas ni modificaciones'),
    (3, 2, 'Todo', 'Todas las operaciones de compras, solicita y autoriza órdenes de compra'),
    (4, 2, 'Solicitar', 'Figura como solicitante de órdenes de compra'),
    (5, 2, 'Pasar a En trámite', 'Pasa órdenes de compra autorizadas al estado En trámite'),
    (6, 2, 'Autorizar', 'Autoriza órdenes de compra con su propia contraseña'),
    (7, 2, 'Pasar a Cumplida', 'Pasa órdenes de compra autorizadas al estado Cumplida'),
    (8, 3, 'Todo', 'Todas las operaciones de stock, con los botones de nueva compra y nuevo remito'),
    (9, 3, 'Limitado', 'Menú Stock sin los botones de nueva compra y nuevo remito'),
    (10, 4, 'Todo', 'Todas las operaciones de presupuestos'),
    (11, 5, 'Todo', 'Todas las operaciones de ventas'),
    (12, 6, 'Todo', 'Mantenimientos, exportación y estadísticas');

-- Document types: Crédito and Crédito - Con tarjeta mark credit documents,
-- Factura is the type of a delivery note's automatic incoming entry
INSERT INTO "tipos de documento" (TipDocDescripcion, TipDocOperacion) VALUES
    ('Contado', 'Compra'),
    ('Crédito', 'Compra'),
    ('Crédito - Con tarjeta', 'Compra'),
    ('Factura', 'Compra'),
    ('Contado', 'Venta'),
    ('Crédito', 'Venta'),
    ('Crédito - Con tarjeta', 'Venta'),
    ('Nota de Crédito', 'Devolución'),
    ('Devolución', 'Devolución');

-- The one user of an empty database: admin, no password until one is set
INSERT INTO usuarios (UsuId, UsuLogin, UsuPassword, UsuNombre, UsuDesactivado) VALUES
    (1, 'admin', NULL, 'Administrador', 0);

INSERT INTO schema_version (version) VALUES (3);
