-- Named statements of the company database, run by name (letter case aside)
-- with positional '?' parameters bound in the order listed in README.md.
-- One text serves every engine, a name tagged @sqlite, @postgresql or
-- @mariadb has one text per engine instead. Yes/No values arrive as 0/1 and
-- any non-zero value is stored as 1, dates arrive as dates (ISO text in SQLite).
-- The per-engine texts are the grant of a permission (each engine's way of
-- ignoring a repeated grant) and the updates whose key comes before the new
-- values among the parameters: SET precedes WHERE in every dialect, so they
-- first gather the values, in the caller's order, in a one-row derived table
-- named p. PostgreSQL's texts cast to TEXT, never to VARCHAR(n): an explicit
-- cast to VARCHAR(n) cuts a longer value silently, where the assignment to
-- the column refuses it as an insert does.

-- name: usuario_insertar
INSERT INTO usuarios (UsuLogin, UsuPassword, UsuNombre, UsuDesactivado)
VALUES (?, ?, ?, 0);

-- name: usuario_actualizar @sqlite
UPDATE usuarios
SET UsuLogin = p.UsuLogin, UsuPassword = p.UsuPassword, UsuNombre = p.UsuNombre,
    UsuDesactivado = p.UsuDesactivado
FROM (SELECT ? AS UsuId, ? AS UsuLogin, ? AS UsuPassword, ? AS UsuNombre,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS UsuDesactivado) AS p
WHERE usuarios.UsuId = p.UsuId;

-- name: usuario_actualizar @postgresql
UPDATE usuarios
SET UsuLogin = p.UsuLogin, UsuPassword = p.UsuPassword, UsuNombre = p.UsuNombre,
    UsuDesactivado = p.UsuDesactivado
FROM (SELECT CAST(? AS INTEGER) AS UsuId, CAST(? AS TEXT) AS UsuLogin,
    CAST(? AS TEXT) AS UsuPassword, CAST(? AS TEXT) AS UsuNombre,
    CASE WHEN CAST(? AS INTEGER) <> 0 THEN 1 ELSE 0 END AS UsuDesactivado) AS p
WHERE usuarios.UsuId = p.UsuId;

-- name: usuario_actualizar @mariadb
UPDATE usuarios
INNER JOIN (SELECT ? AS UsuId, ? AS UsuLogin, ? AS UsuPassword, ? AS UsuNombre,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS UsuDesactivado) AS p
    ON usuarios.UsuId = p.UsuId
SET usuarios.UsuLogin = p.UsuLogin, usuarios.UsuPassword = p.UsuPassword,
    usuarios.UsuNombre = p.UsuNombre, usuarios.UsuDesactivado = p.UsuDesactivado;

-- A permission granted again stays granted once, without an error: each
-- engine is told to leave the existing row alone.
-- name: usuario_permiso_insertar @sqlite
INSERT INTO usuarios_permisos (UsuId, ModId, PerId)
VALUES (?, ?, ?)
ON CONFLICT DO NOTHING;

-- name: usuario_permiso_insertar @postgresql
INSERT INTO usuarios_permisos (UsuId, ModId, PerId)
VALUES (?, ?, ?)
ON CONFLICT DO NOTHING;

-- name: usuario_permiso_insertar @mariadb
INSERT INTO usuarios_permisos (UsuId, ModId, PerId)
VALUES (?, ?, ?)
ON DUPLICATE KEY UPDATE PerId = PerId;

-- name: usuario_permiso_eliminar
DELETE FROM usuarios_permisos WHERE UsuId = ? AND ModId = ? AND PerId = ?;

-- name: producto_insertar
INSERT INTO productos (ProCodigo, ProDescripcion, CatId, ProUnidadMedida, ProPrecio, ProCosto,
    ProMoneda, ProIVA, ProMinimo, EmpId, ProSinVencimiento, ProDesactivado)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CASE WHEN ? <> 0 THEN 1 ELSE 0 END,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END);

-- name: producto_actualizar
UPDATE productos
SET ProCodigo = ?, ProDescripcion = ?, CatId = ?, ProUnidadMedida = ?, ProPrecio = ?, ProCosto = ?,
    ProMoneda = ?, ProIVA = ?, ProMinimo = ?, EmpId = ?,
    ProSinVencimiento = CASE WHEN ? <> 0 THEN 1 ELSE 0 END,
    ProDesactivado = CASE WHEN ? <> 0 THEN 1 ELSE 0 END
WHERE ProId = ?;

-- name: contacto_insertar
INSERT INTO contactos (EmpNombreFantasia, EmpRazonSocial, EmpRuc, EmpDireccion, EmpCodigoPostal,
    EmpTelefono1, EmpTelefono2, EmpFax, EmpEmail, EmpURL, EmpZona, EmpCiudad, EmpProvinciaEstado,
    EmpPais, VinId, EmpDesactivado)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CASE WHEN ? <> 0 THEN 1 ELSE 0 END);

-- name: contacto_actualizar
UPDATE contactos
SET EmpNombreFantasia = ?, EmpRazonSocial = ?, EmpRuc = ?, EmpDireccion = ?, EmpCodigoPostal = ?,
    EmpTelefono1 = ?, EmpTelefono2 = ?, EmpFax = ?, EmpEmail = ?, EmpURL = ?, EmpZona = ?,
    EmpCiudad = ?, EmpProvinciaEstado = ?, EmpPais = ?, VinId = ?,
    EmpDesactivado = CASE WHEN ? <> 0 THEN 1 ELSE 0 END
WHERE EmpId = ?;

-- name: centrodecosto_insertar
INSERT INTO centrosdecosto (CenCosDescripcion, CenCosDesactivado)
VALUES (?, 0);

-- name: centrodecosto_actualizar @sqlite
UPDATE centrosdecosto
SET CenCosDescripcion = p.CenCosDescripcion, CenCosDesactivado = p.CenCosDesactivado
FROM (SELECT ? AS CenCosId, ? AS CenCosDescripcion,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS CenCosDesactivado) AS p
WHERE centrosdecosto.CenCosId = p.CenCosId;

-- name: centrodecosto_actualizar @postgresql
UPDATE centrosdecosto
SET CenCosDescripcion = p.CenCosDescripcion, CenCosDesactivado = p.CenCosDesactivado
FROM (SELECT CAST(? AS INTEGER) AS CenCosId, CAST(? AS TEXT) AS CenCosDescripcion,
    CASE WHEN CAST(? AS INTEGER) <> 0 THEN 1 ELSE 0 END AS CenCosDesactivado) AS p
WHERE centrosdecosto.CenCosId = p.CenCosId;

-- name: centrodecosto_actualizar @mariadb
UPDATE centrosdecosto
INNER JOIN (SELECT ? AS CenCosId, ? AS CenCosDescripcion,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS CenCosDesactivado) AS p
    ON centrosdecosto.CenCosId = p.CenCosId
SET centrosdecosto.CenCosDescripcion = p.CenCosDescripcion,
    centrosdecosto.CenCosDesactivado = p.CenCosDesactivado;

-- name: categoria_insertar
INSERT INTO categorias (CatDescripcion, CatDesactivada)
VALUES (?, 0);

-- name: categoria_actualizar @sqlite
UPDATE categorias
SET CatDescripcion = p.CatDescripcion, CatDesactivada = p.CatDesactivada
FROM (SELECT ? AS CatId, ? AS CatDescripcion, CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS CatDesactivada) AS p
WHERE categorias.CatId = p.CatId;

-- name: categoria_actualizar @postgresql
UPDATE categorias
SET CatDescripcion = p.CatDescripcion, CatDesactivada = p.CatDesactivada
FROM (SELECT CAST(? AS INTEGER) AS CatId, CAST(? AS TEXT) AS CatDescripcion,
    CASE WHEN CAST(? AS INTEGER) <> 0 THEN 1 ELSE 0 END AS CatDesactivada) AS p
WHERE categorias.CatId = p.CatId;

-- name: categoria_actualizar @mariadb
UPDATE categorias
INNER JOIN (SELECT ? AS CatId, ? AS CatDescripcion,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS CatDesactivada) AS p
    ON categorias.CatId = p.CatId
SET categorias.CatDescripcion = p.CatDescripcion, categorias.CatDesactivada = p.CatDesactivada;

-- name: sector_insertar
INSERT INTO sectores (SecDescripcion, SecDesactivado)
VALUES (?, 0);

-- name: sector_actualizar @sqlite
UPDATE sectores
SET SecDescripcion = p.SecDescripcion, SecDesactivado = p.SecDesactivado
FROM (SELECT ? AS SecId, ? AS SecDescripcion, CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS SecDesactivado) AS p
WHERE sectores.SecId = p.SecId;

-- name: sector_actualizar @postgresql
UPDATE sectores
SET SecDescripcion = p.SecDescripcion, SecDesactivado = p.SecDesactivado
FROM (SELECT CAST(? AS INTEGER) AS SecId, CAST(? AS TEXT) AS SecDescripcion,
    CASE WHEN CAST(? AS INTEGER) <> 0 THEN 1 ELSE 0 END AS SecDesactivado) AS p
WHERE sectores.SecId = p.SecId;

-- name: sector_actualizar @mariadb
UPDATE sectores
INNER JOIN (SELECT ? AS SecId, ? AS SecDescripcion,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS SecDesactivado) AS p
    ON sectores.SecId = p.SecId
SET sectores.SecDescripcion = p.SecDescripcion, sectores.SecDesactivado = p.SecDesactivado;

-- name: Lote_Insertar
INSERT INTO lotes (ProId, DepId, LotNumero, LotIngreso, LotVencimiento, LotUbicacion, LotCantidad)
VALUES (?, ?, ?, ?, ?, ?, ?);

-- name: Lote_Actualizar_Cantidad @sqlite
UPDATE lotes
SET LotCantidad = p.LotCantidad
FROM (SELECT ? AS LotId, ? AS LotCantidad) AS p
WHERE lotes.LotId = p.LotId;

-- name: Lote_Actualizar_Cantidad @postgresql
UPDATE lotes
SET LotCantidad = p.LotCantidad
FROM (SELECT CAST(? AS INTEGER) AS LotId, CAST(? AS DOUBLE PRECISION) AS LotCantidad) AS p
WHERE lotes.LotId = p.LotId;

-- name: Lote_Actualizar_Cantidad @mariadb
UPDATE lotes
INNER JOIN (SELECT ? AS LotId, ? AS LotCantidad) AS p
    ON lotes.LotId = p.LotId
SET lotes.LotCantidad = p.LotCantidad;

-- name: deposito_producto_actualizar_cantidad @sqlite
UPDATE depositos_productos
SET DepCantidad = p.DepCantidad
FROM (SELECT ? AS DepId, ? AS ProId, ? AS DepCantidad) AS p
WHERE depositos_productos.DepId = p.DepId AND depositos_productos.ProId = p.ProId;

-- name: deposito_producto_actualizar_cantidad @postgresql
UPDATE depositos_productos
SET DepCantidad = p.DepCantidad
FROM (SELECT CAST(? AS INTEGER) AS DepId, CAST(? AS INTEGER) AS ProId,
    CAST(? AS DOUBLE PRECISION) AS DepCantidad) AS p
WHERE depositos_productos.DepId = p.DepId AND depositos_productos.ProId = p.ProId;

-- name: deposito_producto_actualizar_cantidad @mariadb
UPDATE depositos_productos
INNER JOIN (SELECT ? AS DepId, ? AS ProId, ? AS DepCantidad) AS p
    ON depositos_productos.DepId = p.DepId AND depositos_productos.ProId = p.ProId
SET depositos_productos.DepCantidad = p.DepCantidad;

-- name: deposito_producto_insertar_cantidad
INSERT INTO depositos_productos (DepId, ProId, DepCantidad)
VALUES (?, ?, ?);

-- A quantity added to the warehouse total of a product, the row created when
-- missing, in one statement: two saves that find it missing at once cannot
-- both insert it, so no lock is taken first.
-- name: deposito_producto_sumar_cantidad @sqlite
INSERT INTO depositos_productos (DepId, ProId, DepCantidad)
VALUES (?, ?, ?)
ON CONFLICT (DepId, ProId)
DO UPDATE SET DepCantidad = COALESCE(depositos_productos.DepCantidad, 0) + excluded.DepCantidad;

-- name: deposito_producto_sumar_cantidad @postgresql
INSERT INTO depositos_productos (DepId, ProId, DepCantidad)
VALUES (?, ?, ?)
ON CONFLICT (DepId, ProId)
DO UPDATE SET DepCantidad = COALESCE(depositos_productos.DepCantidad, 0) + EXCLUDED.DepCantidad;

-- name: deposito_producto_sumar_cantidad @mariadb
INSERT INTO depositos_productos (DepId, ProId, DepCantidad)
VALUES (?, ?, ?)
ON DUPLICATE KEY UPDATE DepCantidad = COALESCE(DepCantidad, 0) + VALUES(DepCantidad);

-- name: Factura_Insertar
INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, FacDescripcion, EmpId, DepId,
    UsuLogin, CtaId)
VALUES (?, ?, ?, ?, ?, ?, ?, 0);

-- name: Factura_Actualizar
UPDATE facturas
SET TipDocDescripcion = ?, FacNumero = ?, FacFecha = ?, FacDescripcion = ?, EmpId = ?, UsuLogin = ?
WHERE FacId = ?;

-- name: Factura_Producto_Insertar
INSERT INTO facturas_productos (FacId, ProId, FacProCosto, FacProMoneda, FacProIVA, FacProCantidad,
    FacProAltaStock, LotId)
VALUES (?, ?, ?, ?, ?, ?, CASE WHEN ? <> 0 THEN 1 ELSE 0 END, ?);

-- name: acreedor_insertar
INSERT INTO acreedores (EmpId, FacId, Importe)
VALUES (?, ?, ?);

-- name: cuenta_corriente_proveedor_insertar
INSERT INTO cuenta_corriente_proveedores (CtaConcepto, CtaFecha, CtaHaber, CtaDebe, FacId)
VALUES (?, ?, ?, ?, ?);

-- name: Factura_Devolucion_Insertar
INSERT INTO facturas_devoluciones (TipDocDescripcion, DevNumero, DevFecha, FacNumero, EmpId,
    UsuLogin, DevAnulada, CtaId)
VALUES (?, ?, ?, ?, ?, ?, 0, 0);

-- name: factura_devolucion_producto_insertar
INSERT INTO facturas_devoluciones_productos (DevId, ProId, DevProCosto, DevProPrecio, DevProMoneda,
    DevProIVA, DevProCantidad, DevProBajaStock, LotId)
VALUES (?, ?, ?, ?, ?, ?, ?, CASE WHEN ? <> 0 THEN 1 ELSE 0 END, ?);

-- name: Remito_Insertar
INSERT INTO remitos (RemNumero, RemFecha, DepIdOrigen, DepIdDestino, PreNumero, EmpId, SecId,
    RemNomSolicitante, UsuLogin, RemAnulado)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0);

-- name: Remito_Actualizar @sqlite
UPDATE remitos
SET RemNumero = p.RemNumero, RemFecha = p.RemFecha, PreNumero = p.PreNumero, EmpId = p.EmpId,
    SecId = p.SecId, RemNomSolicitante = p.RemNomSolicitante, UsuLogin = p.UsuLogin,
    RemAnulado = p.RemAnulado
FROM (SELECT ? AS RemNumero, ? AS RemFecha, ? AS PreNumero, ? AS EmpId, ? AS SecId,
    ? AS RemNomSolicitante, ? AS UsuLogin, ? AS RemId,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS RemAnulado) AS p
WHERE remitos.RemId = p.RemId;

-- name: Remito_Actualizar @postgresql
UPDATE remitos
SET RemNumero = p.RemNumero, RemFecha = p.RemFecha, PreNumero = p.PreNumero, EmpId = p.EmpId,
    SecId = p.SecId, RemNomSolicitante = p.RemNomSolicitante, UsuLogin = p.UsuLogin,
    RemAnulado = p.RemAnulado
FROM (SELECT CAST(? AS TEXT) AS RemNumero, CAST(? AS DATE) AS RemFecha,
    CAST(? AS TEXT) AS PreNumero, CAST(? AS INTEGER) AS EmpId, CAST(? AS INTEGER) AS SecId,
    CAST(? AS TEXT) AS RemNomSolicitante, CAST(? AS TEXT) AS UsuLogin,
    CAST(? AS INTEGER) AS RemId, CASE WHEN CAST(? AS INTEGER) <> 0 THEN 1 ELSE 0 END AS RemAnulado) AS p
WHERE remitos.RemId = p.RemId;

-- name: Remito_Actualizar @mariadb
UPDATE remitos
INNER JOIN (SELECT ? AS RemNumero, ? AS RemFecha, ? AS PreNumero, ? AS EmpId, ? AS SecId,
    ? AS RemNomSolicitante, ? AS UsuLogin, ? AS RemId,
    CASE WHEN ? <> 0 THEN 1 ELSE 0 END AS RemAnulado) AS p
    ON remitos.RemId = p.RemId
SET remitos.RemNumero = p.RemNumero, remitos.RemFecha = p.RemFecha, remitos.PreNumero = p.PreNumero,
    remitos.EmpId = p.EmpId, remitos.SecId = p.SecId,
    remitos.RemNomSolicitante = p.RemNomSolicitante, remitos.UsuLogin = p.UsuLogin,
    remitos.RemAnulado = p.RemAnulado;

-- name: Remito_Producto_Insertar
INSERT INTO remitos_productos (RemId, ProId, RemProPrecio, RemProCosto, RemProMoneda, RemProIVA,
    RemProCantidad, RemProBajaStock, LotId)
VALUES (?, ?, ?, ?, ?, ?, ?, CASE WHEN ? <> 0 THEN 1 ELSE 0 END, ?);

-- name: Venta_Insertar
INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, DepIdOrigen, RemNumero, EmpId, UsuLogin,
    VenAnulada, CtaId)
VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0);

-- name: venta_producto_insertar
INSERT INTO ventas_productos (VenId, ProId, VenProCosto, VenProPrecio, VenProMoneda, VenProIVA,
    VenProCantidad, VenProBajaStock, LotId, VenProFacturado)
VALUES (?, ?, ?, ?, ?, ?, ?, CASE WHEN ? <> 0 THEN 1 ELSE 0 END, ?, 0);

-- name: deudor_insertar
INSERT INTO deudores (EmpId, VenId, Importe)
VALUES (?, ?, ?);

-- name: cuenta_corriente_insertar
INSERT INTO cuenta_corriente (CtaConcepto, CtaFecha, CtaDebe, CtaHaber, VenId)
VALUES (?, ?, ?, ?, ?);

-- name: Venta_Devolucion_Insertar
INSERT INTO ventas_devoluciones (TipDocDescripcion, DevNumero, DevFecha, VenNumero, EmpId, UsuLogin,
    DevAnulada, CtaId)
VALUES (?, ?, ?, ?, ?, ?, 0, 0);

-- name: venta_devolucion_producto_insertar
INSERT INTO ventas_devoluciones_productos (DevId, ProId, DevProCosto, DevProPrecio, DevProMoneda,
    DevProIVA, DevProCantidad, DevProAltaStock, LotId, DevProFacturado)
VALUES (?, ?, ?, ?, ?, ?, ?, CASE WHEN ? <> 0 THEN 1 ELSE 0 END, ?, 0);

-- name: Recibo_Insertar
INSERT INTO recibos (EmpId, RecNumero, RecFecha, RecImporte, UsuLogin, RecAnulado)
VALUES (?, ?, ?, ?, ?, 0);

-- name: Recibo_Proveedor_Insertar
INSERT INTO recibos_proveedores (EmpId, RecNumero, RecFecha, RecImporte, UsuLogin, RecAnulado)
VALUES (?, ?, ?, ?, ?, 0);

-- name: Presupuesto_Insertar
INSERT INTO presupuestos (PreNumero, PreLugar, PreFecha, PreSaludo, EmpId, PreDescripcion1,
    PreDescripcion2, PreDescripcion3, PreOtroConcepto1, PreOtroPrecio1, PreOtroMoneda1,
    PreOtroConcepto2, PreOtroPrecio2, PreOtroMoneda2, PreOtroConcepto3, PreOtroPrecio3,
    PreOtroMoneda3, PreDespedida, PreFirma, PreTextoVigencia, PreVigencia, UsuLogin)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);

-- name: Presupuesto_Actualizar
UPDATE presupuestos
SET PreNumero = ?, PreLugar = ?, PreFecha = ?, PreSaludo = ?, EmpId = ?, PreDescripcion1 = ?,
    PreDescripcion2 = ?, PreDescripcion3 = ?, PreOtroConcepto1 = ?, PreOtroPrecio1 = ?,
    PreOtroMoneda1 = ?, PreOtroConcepto2 = ?, PreOtroPrecio2 = ?, PreOtroMoneda2 = ?,
    PreOtroConcepto3 = ?, PreOtroPrecio3 = ?, PreOtroMoneda3 = ?, PreDespedida = ?, PreFirma = ?,
    PreTextoVigencia = ?, PreVigencia = ?, UsuLogin = ?
WHERE PreId = ?;

-- name: Presupuesto_Producto_Insertar
INSERT INTO presupuestos_productos (PreId, ProId, PreProPrecio, PreProMoneda, PreProCantidad)
VALUES (?, ?, ?, ?, ?);

-- name: orden_insertar
INSERT INTO ordenes (OrdFecha, OrdCantidad, OrdUnidadMedida, ProId, OrdComentario, OrdLugarEntrega,
    OrdPrioridad, SecId, CenCosId, SolicitanteId, AutorizanteId, UsuLogin, OrdEstado, ProcesadoId)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Pendiente', 0);

-- name: orden_actualizar @sqlite
UPDATE ordenes
SET OrdFecha = p.OrdFecha, OrdCantidad = p.OrdCantidad, OrdUnidadMedida = p.OrdUnidadMedida,
    ProId = p.ProId, OrdComentario = p.OrdComentario, OrdLugarEntrega = p.OrdLugarEntrega,
    OrdPrioridad = p.OrdPrioridad, SecId = p.SecId, CenCosId = p.CenCosId,
    SolicitanteId = p.SolicitanteId, AutorizanteId = p.AutorizanteId
FROM (SELECT ? AS OrdId, ? AS OrdFecha, ? AS OrdCantidad, ? AS OrdUnidadMedida, ? AS ProId,
    ? AS OrdComentario, ? AS OrdLugarEntrega, ? AS OrdPrioridad, ? AS SecId, ? AS CenCosId,
    ? AS SolicitanteId, ? AS AutorizanteId) AS p
WHERE ordenes.OrdId = p.OrdId;

-- name: orden_actualizar @postgresql
UPDATE ordenes
SET OrdFecha = p.OrdFecha, OrdCantidad = p.OrdCantidad, OrdUnidadMedida = p.OrdUnidadMedida,
    ProId = p.ProId, OrdComentario = p.OrdComentario, OrdLugarEntrega = p.OrdLugarEntrega,
    OrdPrioridad = p.OrdPrioridad, SecId = p.SecId, CenCosId = p.CenCosId,
    SolicitanteId = p.SolicitanteId, AutorizanteId = p.AutorizanteId
FROM (SELECT CAST(? AS INTEGER) AS OrdId, CAST(? AS TIMESTAMP) AS OrdFecha,
    CAST(? AS DOUBLE PRECISION) AS OrdCantidad, CAST(? AS TEXT) AS OrdUnidadMedida,
    CAST(? AS INTEGER) AS ProId, CAST(? AS TEXT) AS OrdComentario,
    CAST(? AS TEXT) AS OrdLugarEntrega, CAST(? AS TEXT) AS OrdPrioridad,
    CAST(? AS INTEGER) AS SecId, CAST(? AS INTEGER) AS CenCosId,
    CAST(? AS INTEGER) AS SolicitanteId, CAST(? AS INTEGER) AS AutorizanteId) AS p
WHERE ordenes.OrdId = p.OrdId;

-- name: orden_actualizar @mariadb
UPDATE ordenes
INNER JOIN (SELECT ? AS OrdId, ? AS OrdFecha, ? AS OrdCantidad, ? AS OrdUnidadMedida, ? AS ProId,
    ? AS OrdComentario, ? AS OrdLugarEntrega, ? AS OrdPrioridad, ? AS SecId, ? AS CenCosId,
    ? AS SolicitanteId, ? AS AutorizanteId) AS p
    ON ordenes.OrdId = p.OrdId
SET ordenes.OrdFecha = p.OrdFecha, ordenes.OrdCantidad = p.OrdCantidad,
    ordenes.OrdUnidadMedida = p.OrdUnidadMedida, ordenes.ProId = p.ProId,
    ordenes.OrdComentario = p.OrdComentario, ordenes.OrdLugarEntrega = p.OrdLugarEntrega,
    ordenes.OrdPrioridad = p.OrdPrioridad, ordenes.SecId = p.SecId, ordenes.CenCosId = p.CenCosId,
    ordenes.SolicitanteId = p.SolicitanteId, ordenes.AutorizanteId = p.AutorizanteId;

-- name: orden_eliminar
DELETE FROM ordenes WHERE OrdId = ?;

-- name: precio_Insertar
INSERT INTO precios (OrdId, EmpId, PreContacto, PrePrecio, PreMoneda, PreFormaPago, PreFecha,
    PreFecVigencia, PreAceptado)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, CASE WHEN ? <> 0 THEN 1 ELSE 0 END);

-- name: Facturas_Productos_Existe
SELECT COUNT(*) AS Existe FROM facturas_productos WHERE FacId = ? AND ProId = ?;

-- name: Remitos_Productos_Existe
SELECT COUNT(*) AS Existe FROM remitos_productos WHERE RemId = ? AND ProId = ?;

-- name: Presupuestos_Productos_Existe
SELECT COUNT(*) AS Existe FROM presupuestos_productos WHERE PreId = ? AND ProId = ?;
