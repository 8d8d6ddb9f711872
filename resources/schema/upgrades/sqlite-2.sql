-- Version 1 to 2 of the SQLite company database: the file stands alone.
-- The unique indexes on the program's function pexalo_casefold and the
-- products' index in its collation pexalo_grilla give way to a folded copy
-- of each description and login, and a collation key of the product's
-- description, columns that the program's connections fill: any SQLite tool
-- may then check, dump and write the file. The annulments' reads get their
-- indexes. Run by the program in one transaction with the later versions'
-- scripts, which then fills the new columns of every row (ProgramColumns.h).

ALTER TABLE categorias ADD COLUMN CatClave TEXT;
ALTER TABLE sectores ADD COLUMN SecClave TEXT;
ALTER TABLE productos ADD COLUMN ProClave TEXT;
ALTER TABLE productos ADD COLUMN ProOrden BLOB;
ALTER TABLE usuarios ADD COLUMN UsuClave TEXT;

DROP INDEX IF EXISTS ux_categorias_catdescripcion;
DROP INDEX IF EXISTS ux_sectores_secdescripcion;
DROP INDEX IF EXISTS ux_productos_prodescripcion;
DROP INDEX IF EXISTS ux_usuarios_usulogin;
DROP INDEX IF EXISTS ix_productos_prodescripcion_grilla;

CREATE UNIQUE INDEX ux_categorias_catdescripcion ON categorias (CatClave);
CREATE UNIQUE INDEX ux_sectores_secdescripcion ON sectores (SecClave);
CREATE UNIQUE INDEX ux_productos_prodescripcion ON productos (ProClave);
CREATE UNIQUE INDEX ux_usuarios_usulogin ON usuarios (UsuClave);
CREATE INDEX ix_productos_prodescripcion_grilla ON productos (
    ProOrden, ProId, ProDescripcion, ProDesactivado, ProCodigo, ProPrecio, ProCosto,
    ProIVA, ProMinimo, ProUnidadMedida, CatId);
CREATE INDEX IF NOT EXISTS ix_ventas_remnumero ON ventas (RemNumero);
CREATE INDEX IF NOT EXISTS ix_facturas_remid ON facturas (RemId);
CREATE INDEX IF NOT EXISTS ix_cuenta_corriente_saldo ON cuenta_corriente (CtaId, CtaSaldo)
    WHERE CtaSaldo <> 0;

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

UPDATE schema_version SET version = 2;
