-- Company database of Pexalo for MariaDB/MySQL: tables, indexes, views and the
-- rows an empty database starts with. The session needs ANSI_QUOTES (the
-- first statement adds it) because "tipos de documento" is double-quoted.
-- Every statement ends at a line whose last character is the semicolon, and
-- no comment or text holds one, so the loader can split the file on it.

SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',ANSI_QUOTES,PIPES_AS_CONCAT');

-- ---------------------------------------------------------------- tables

-- Product categories, descriptions are unique without regard to case
CREATE TABLE categorias (
    CatId          INT AUTO_INCREMENT PRIMARY KEY,
    CatDescripcion VARCHAR(50),
    CatDesactivada SMALLINT NOT NULL DEFAULT 0,
    -- CatDescripcion as the unique index compares it: letter case aside, accents kept
    CatClave VARCHAR(50) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin
        AS (LOWER(CatDescripcion)) VIRTUAL INVISIBLE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sectors (departments) of the company, descriptions unique without regard to case
CREATE TABLE sectores (
    SecId          INT AUTO_INCREMENT PRIMARY KEY,
    SecDescripcion VARCHAR(50),
    SecDesactivado SMALLINT NOT NULL DEFAULT 0,
    -- SecDescripcion as the unique index compares it: letter case aside, accents kept
    SecClave VARCHAR(50) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin
        AS (LOWER(SecDescripcion)) VIRTUAL INVISIBLE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Cost centres
CREATE TABLE centrosdecosto (
    CenCosId          INT AUTO_INCREMENT PRIMARY KEY,
    CenCosDescripcion VARCHAR(50),
    CenCosDesactivado SMALLINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Relation kinds of a contact: 1 customer, 2 supplier, 3 both
CREATE TABLE vinculos (
    VinId          INT NOT NULL PRIMARY KEY,
    VinDescripcion VARCHAR(255),
    VinDesactivado SMALLINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Products, the description is unique without regard to case
CREATE TABLE productos (
    ProId             INT AUTO_INCREMENT PRIMARY KEY,
    ProCodigo         VARCHAR(20),
    -- In the grids' order (Unicode's Spanish, letter case aside, as the
    -- program's own collator orders them; a trailing blank counts): the grids
    -- read their first screen from ix_productos_prodescripcion_grilla.
    ProDescripcion    VARCHAR(100) CHARACTER SET utf8mb4
        COLLATE utf8mb4_uca1400_spanish_nopad_as_ci,
    CatId             INT,
    ProUnidadMedida   VARCHAR(255),
    ProPrecio         DOUBLE DEFAULT 0,
    ProCosto          DOUBLE DEFAULT 0,
    ProMoneda         VARCHAR(255),
    ProMinimo         INT DEFAULT 0,
    ProIVA            DOUBLE DEFAULT 0,
    EmpId             INT DEFAULT 0,
    ProSinVencimiento SMALLINT NOT NULL DEFAULT 0,
    ProDesactivado    SMALLINT NOT NULL DEFAULT 0,
    ProFoto           VARCHAR(255),
    -- ProDescripcion as the unique index compares it: letter case aside, accents kept
    ProClave VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin
        AS (LOWER(ProDescripcion)) VIRTUAL INVISIBLE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Customers and suppliers (VinId tells which)
CREATE TABLE contactos (
    EmpId              INT AUTO_INCREMENT PRIMARY KEY,
    EmpNombreFantasia  VARCHAR(30),
    EmpRazonSocial     VARCHAR(30),
    EmpRuc             VARCHAR(20),
    EmpDireccion       VARCHAR(50),
    EmpCodigoPostal    VARCHAR(10),
    EmpTelefono1       VARCHAR(20),
    EmpTelefono2       VARCHAR(20),
    EmpFax             VARCHAR(20),
    EmpEmail           VARCHAR(50),
    EmpURL             VARCHAR(50),
    EmpZona            VARCHAR(50),
    EmpCiudad          VARCHAR(50),
    EmpProvinciaEstado VARCHAR(50),
    EmpPais            VARCHAR(50),
    VinId              INT,
    EmpDesactivado     SMALLINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Warehouses, the code is typed by the user
CREATE TABLE depositos (
    DepId          INT NOT NULL PRIMARY KEY,
    DepNombre      VARCHAR(50),
    DepDireccion   VARCHAR(50),
    DepDesactivado SMALLINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Quantity of a product in a warehouse, kept beside the lot quantities
CREATE TABLE depositos_productos (
    DepId       INT NOT NULL,
    ProId       INT NOT NULL,
    DepCantidad DOUBLE DEFAULT 0,
    PRIMARY KEY (DepId, ProId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Lots, the unit of stock
CREATE TABLE lotes (
    LotId          INT AUTO_INCREMENT PRIMARY KEY,
    ProId          INT,
    DepId          INT,
    LotNumero      VARCHAR(12),
    LotCantidad    DOUBLE DEFAULT 0,
    LotIngreso     DATE,
    LotVencimiento DATE,
    LotUbicacion   VARCHAR(255)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Document types, one row per description and operation (Compra, Venta, Devolución)
CREATE TABLE "tipos de documento" (
    TipDocDescripcion VARCHAR(255) NOT NULL,
    TipDocOperacion   VARCHAR(255) NOT NULL,
    PRIMARY KEY (TipDocDescripcion, TipDocOperacion)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Purchases, FacDescripcion is wide enough for the automatic entry of a delivery note
CREATE TABLE facturas (
    FacId             INT AUTO_INCREMENT PRIMARY KEY,
    TipDocDescripcion VARCHAR(255),
    FacNumero         VARCHAR(50),
    FacFecha          DATE,
    FacDescripcion    VARCHAR(255),
    EmpId             INT,
    DepId             INT,
    UsuLogin          VARCHAR(20),
    CtaId             INT DEFAULT 0,
    -- The delivery note whose line made this automatic incoming entry, 0 for a real purchase.
    RemId             INT DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Purchase lines, one per product
CREATE TABLE facturas_productos (
    FacId           INT NOT NULL,
    ProId           INT NOT NULL,
    FacProCosto     DOUBLE DEFAULT 0,
    FacProMoneda    VARCHAR(255),
    FacProIVA       DOUBLE DEFAULT 0,
    FacProCantidad  DOUBLE DEFAULT 0,
    FacProAltaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INT,
    PRIMARY KEY (FacId, ProId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Purchase returns
CREATE TABLE facturas_devoluciones (
    DevId             INT AUTO_INCREMENT PRIMARY KEY,
    TipDocDescripcion VARCHAR(255),
    DevNumero         VARCHAR(12),
    DevFecha          DATE,
    FacNumero         VARCHAR(50),
    EmpId             INT,
    UsuLogin          VARCHAR(20),
    DevAnulada        SMALLINT NOT NULL DEFAULT 0,
    CtaId             INT DEFAULT 0,
    -- The purchase returned, as chosen: several purchases may share its number.
    FacId             INT DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Purchase-return lines, one per product
CREATE TABLE facturas_devoluciones_productos (
    DevId           INT NOT NULL,
    ProId           INT NOT NULL,
    DevProCosto     DOUBLE DEFAULT 0,
    DevProPrecio    DOUBLE DEFAULT 0,
    DevProMoneda    VARCHAR(255),
    DevProIVA       DOUBLE DEFAULT 0,
    DevProCantidad  DOUBLE DEFAULT 0,
    DevProBajaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INT,
    PRIMARY KEY (DevId, ProId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Creditors: the open amount of each credit purchase
CREATE TABLE acreedores (
    EmpId   INT NOT NULL,
    FacId   INT NOT NULL,
    Importe DOUBLE DEFAULT 0,
    PRIMARY KEY (EmpId, FacId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Supplier current-account movements, FacId is the purchase (0 for returns)
CREATE TABLE cuenta_corriente_proveedores (
    CtaId       INT AUTO_INCREMENT PRIMARY KEY,
    CtaConcepto VARCHAR(255),
    CtaFecha    DATE,
    CtaDebe     DOUBLE DEFAULT 0,
    CtaHaber    DOUBLE DEFAULT 0,
    FacId       INT DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Supplier receipts, CtaId is the receipt's own movement, CtaIdSobre the paid purchase's
CREATE TABLE recibos_proveedores (
    RecId      INT AUTO_INCREMENT PRIMARY KEY,
    RecNumero  VARCHAR(12),
    RecFecha   DATE,
    EmpId      INT,
    RecImporte DOUBLE DEFAULT 0,
    FacNumero  VARCHAR(50),
    RecAnulado SMALLINT NOT NULL DEFAULT 0,
    UsuLogin   VARCHAR(20),
    CtaId      INT,
    CtaIdSobre INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Delivery notes, the patient columns are read by the searches only
CREATE TABLE remitos (
    RemId                  INT AUTO_INCREMENT PRIMARY KEY,
    RemNumero              VARCHAR(12),
    RemFecha               DATE,
    DepIdOrigen            INT,
    DepIdDestino           INT DEFAULT 0,
    PreNumero              VARCHAR(12),
    EmpId                  INT DEFAULT 0,
    SecId                  INT,
    RemNomSolicitante      VARCHAR(255),
    UsuLogin               VARCHAR(20),
    RemAnulado             SMALLINT NOT NULL DEFAULT 0,
    RemObservaciones       VARCHAR(255),
    RemNumFicha            VARCHAR(255),
    RemFicha               TEXT,
    REMNOMPACIENTE         VARCHAR(255),
    REMNUMHISTORIAPACIENTE VARCHAR(255)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Delivery-note lines, one per product
CREATE TABLE remitos_productos (
    RemId           INT NOT NULL,
    ProId           INT NOT NULL,
    RemProPrecio    DOUBLE DEFAULT 0,
    RemProCosto     DOUBLE DEFAULT 0,
    RemProMoneda    VARCHAR(255),
    RemProIVA       DOUBLE DEFAULT 0,
    RemProCantidad  DOUBLE DEFAULT 0,
    RemProBajaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INT,
    PRIMARY KEY (RemId, ProId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sales, SecId and the two upper-case texts are read by the searches only
CREATE TABLE ventas (
    VenId                  INT AUTO_INCREMENT PRIMARY KEY,
    TipDocDescripcion      VARCHAR(255),
    VenNumero              VARCHAR(12),
    VenFecha               DATE,
    DepIdOrigen            INT,
    RemNumero              VARCHAR(12),
    EmpId                  INT,
    UsuLogin               VARCHAR(20),
    VenAnulada             SMALLINT NOT NULL DEFAULT 0,
    CtaId                  INT DEFAULT 0,
    SecId                  INT,
    VENNOMSOLICITANTE      VARCHAR(255),
    VENNUMHISTORIAPACIENTE VARCHAR(255)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sale lines, one per product
CREATE TABLE ventas_productos (
    VenId           INT NOT NULL,
    ProId           INT NOT NULL,
    VenProCosto     DOUBLE DEFAULT 0,
    VenProPrecio    DOUBLE DEFAULT 0,
    VenProMoneda    VARCHAR(255),
    VenProIVA       DOUBLE DEFAULT 0,
    VenProCantidad  DOUBLE DEFAULT 0,
    VenProBajaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INT,
    VenProFacturado SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (VenId, ProId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sales returns
CREATE TABLE ventas_devoluciones (
    DevId             INT AUTO_INCREMENT PRIMARY KEY,
    TipDocDescripcion VARCHAR(255),
    DevNumero         VARCHAR(12),
    DevFecha          DATE,
    VenNumero         VARCHAR(12),
    EmpId             INT,
    UsuLogin          VARCHAR(20),
    DevAnulada        SMALLINT NOT NULL DEFAULT 0,
    CtaId             INT DEFAULT 0,
    -- The sale returned, as chosen: several sales may share its number.
    VenId             INT DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sales-return lines, one per product
CREATE TABLE ventas_devoluciones_productos (
    DevId           INT NOT NULL,
    ProId           INT NOT NULL,
    DevProCosto     DOUBLE DEFAULT 0,
    DevProPrecio    DOUBLE DEFAULT 0,
    DevProMoneda    VARCHAR(255),
    DevProIVA       DOUBLE DEFAULT 0,
    DevProCantidad  DOUBLE DEFAULT 0,
    DevProAltaStock SMALLINT NOT NULL DEFAULT 0,
    LotId           INT,
    DevProFacturado SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (DevId, ProId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Debtors: the open amount of each credit sale
CREATE TABLE deudores (
    EmpId   INT NOT NULL,
    VenId   INT NOT NULL,
    Importe DOUBLE DEFAULT 0,
    PRIMARY KEY (EmpId, VenId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Customer current-account movements: VenId is the sale, CtaSaldo a balance value (0 at
-- insert, written when a sale's movement is voided), EmpId optional
CREATE TABLE cuenta_corriente (
    CtaId       INT AUTO_INCREMENT PRIMARY KEY,
    CtaConcepto VARCHAR(255),
    CtaFecha    DATE,
    CtaDebe     DOUBLE DEFAULT 0,
    CtaHaber    DOUBLE DEFAULT 0,
    VenId       INT DEFAULT 0,
    CtaSaldo    DOUBLE DEFAULT 0,
    EmpId       INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Customer receipts, CtaId is the receipt's own movement, CtaIdSobre the paid sale's
CREATE TABLE recibos (
    RecId      INT AUTO_INCREMENT PRIMARY KEY,
    RecNumero  VARCHAR(12),
    RecFecha   DATE,
    EmpId      INT,
    RecImporte DOUBLE DEFAULT 0,
    VenNumero  VARCHAR(12),
    RecAnulado SMALLINT NOT NULL DEFAULT 0,
    UsuLogin   VARCHAR(20),
    CtaId      INT,
    CtaIdSobre INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Quotes
CREATE TABLE presupuestos (
    PreId            INT AUTO_INCREMENT PRIMARY KEY,
    PreNumero        VARCHAR(12),
    PreLugar         VARCHAR(255),
    PreFecha         DATE,
    PreSaludo        VARCHAR(255),
    EmpId            INT,
    PreDescripcion1  TEXT,
    PreDescripcion2  TEXT,
    PreDescripcion3  TEXT,
    PreOtroConcepto1 VARCHAR(255),
    PreOtroConcepto2 VARCHAR(255),
    PreOtroConcepto3 VARCHAR(255),
    PreOtroPrecio1   DOUBLE DEFAULT 0,
    PreOtroPrecio2   DOUBLE DEFAULT 0,
    PreOtroPrecio3   DOUBLE DEFAULT 0,
    PreOtroMoneda1   VARCHAR(255),
    PreOtroMoneda2   VARCHAR(255),
    PreOtroMoneda3   VARCHAR(255),
    PreDespedida     TEXT,
    PreFirma         TEXT,
    PreTextoVigencia VARCHAR(255),
    PreVigencia      INT DEFAULT 0,
    UsuLogin         VARCHAR(20)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Quote lines, one per product
CREATE TABLE presupuestos_productos (
    PreId          INT NOT NULL,
    ProId          INT NOT NULL,
    PreProPrecio   DOUBLE DEFAULT 0,
    PreProMoneda   VARCHAR(255),
    PreProCantidad DOUBLE DEFAULT 0,
    PRIMARY KEY (PreId, ProId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Purchase orders, one product each, OrdFecha holds date and time
CREATE TABLE ordenes (
    OrdId           INT AUTO_INCREMENT PRIMARY KEY,
    OrdFecha        DATETIME,
    UsuLogin        VARCHAR(20),
    OrdCantidad     DOUBLE DEFAULT 0,
    OrdUnidadMedida VARCHAR(255),
    ProId           INT,
    OrdComentario   VARCHAR(250),
    OrdLugarEntrega VARCHAR(255),
    OrdPrioridad    VARCHAR(255),
    SolicitanteId   INT DEFAULT 0,
    AutorizanteId   INT DEFAULT 0,
    SecId           INT,
    CenCosId        INT,
    OrdEstado       VARCHAR(255) DEFAULT 'Pendiente',
    ProcesadoId     INT DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Supplier prices offered for an order, the accepted one is the order's price
CREATE TABLE precios (
    PreId          INT AUTO_INCREMENT PRIMARY KEY,
    OrdId          INT,
    EmpId          INT,
    PreContacto    VARCHAR(255),
    PrePrecio      DOUBLE DEFAULT 0,
    PreMoneda      VARCHAR(255),
    PreFormaPago   VARCHAR(255),
    PreFecha       DATE,
    PreFecVigencia DATE,
    PreAceptado    SMALLINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Users, logins unique without regard to case, passwords stored as Argon2id hash strings
CREATE TABLE usuarios (
    UsuId          INT AUTO_INCREMENT PRIMARY KEY,
    UsuLogin       VARCHAR(20) NOT NULL,
    UsuPassword    VARCHAR(255),
    UsuNombre      VARCHAR(50),
    UsuDesactivado SMALLINT NOT NULL DEFAULT 0,
    -- UsuLogin as the unique index compares it: letter case aside, accents kept
    UsuClave VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin
        AS (LOWER(UsuLogin)) VIRTUAL INVISIBLE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Modules that permissions are granted on, 2 governs purchase orders
CREATE TABLE modulos (
    ModId  INT NOT NULL PRIMARY KEY,
    Nombre VARCHAR(255)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Permissions of a module, PerId is unique over all modules
CREATE TABLE permisos (
    PerId       INT NOT NULL PRIMARY KEY,
    ModId       INT,
    Nombre      VARCHAR(255),
    Descripcion VARCHAR(255)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Granted permissions
CREATE TABLE usuarios_permisos (
    UsuId INT NOT NULL,
    ModId INT NOT NULL,
    PerId INT NOT NULL,
    PRIMARY KEY (UsuId, ModId, PerId)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A row each save writes in its transaction just before the commit, with a
-- token of its own: when the connection is lost at the commit itself, the
-- program asks by the token, once connected again, whether it was kept
CREATE TABLE commit_marks (
    Token  VARCHAR(36) NOT NULL PRIMARY KEY,
    MadeAt DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Version of this schema, upgrade scripts raise it
CREATE TABLE schema_version (
    version INT NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------- indexes

-- Descriptions and logins are unique without regard to letter case; accents
-- count (the tables' collation would also ignore accents, so the index is on
-- the lower-cased copy compared character by character).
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
-- The products in the grids' order, ties by ProId: a grid reads its first
-- screen without a sort.
CREATE INDEX ix_productos_prodescripcion_grilla ON productos (ProDescripcion, ProId);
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
-- however long the account's history (MariaDB has no partial index: the
-- balance leads, so that CtaSaldo <> 0 reads only those).
CREATE INDEX ix_cuenta_corriente_saldo ON cuenta_corriente (CtaSaldo, CtaId);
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

-- ---------------------------------------------------------------- views

-- Stock per product: the sum of its lots, 0 for a product without lots. Each
-- sum is read from the lots index on (ProId, LotCantidad) for its product alone:
-- the main window filters this view at every refresh, and a GROUP BY over
-- every lot would be built whole each time
CREATE VIEW cantidad_stock AS
SELECT p.ProCodigo AS PROCODIGO,
       p.ProDescripcion AS PRODESCRIPCION,
       p.ProMinimo AS PROMINIMO,
       COALESCE((SELECT SUM(l.LotCantidad) FROM lotes l WHERE l.ProId = p.ProId), 0)
           AS CANTIDAD
FROM productos p;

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
  AND l.LotVencimiento >= CURDATE();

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
       CAST(o.OrdFecha AS DATE) AS OrdFecGestion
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
