-- Version 2 to 3 of the SQLite company database: deleting a purchase looks
-- for its live returns, and annulling a sale for its live sales returns,
-- through an index instead of reading every return; document numbers lose
-- the white space around them. Each statement may run again after a partial
-- run.

CREATE INDEX IF NOT EXISTS ix_facturas_devoluciones_facid ON facturas_devoluciones (FacId);
CREATE INDEX IF NOT EXISTS ix_ventas_devoluciones_venid ON ventas_devoluciones (VenId);

-- Document numbers are kept without leading or trailing white space (every
-- character Qt counts as such: tab to carriage return, U+0085, and Unicode's
-- blanks and separators, the no-break space among them) and looked up as
-- stored: a number stored with white space around it loses it, so that a
-- look-up by number finds it, the same on every engine.
UPDATE facturas SET FacNumero = trim(FacNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE FacNumero <> trim(FacNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE facturas_devoluciones SET DevNumero = trim(DevNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE DevNumero <> trim(DevNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE facturas_devoluciones SET FacNumero = trim(FacNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE FacNumero <> trim(FacNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE recibos_proveedores SET RecNumero = trim(RecNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE RecNumero <> trim(RecNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE recibos_proveedores SET FacNumero = trim(FacNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE FacNumero <> trim(FacNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE remitos SET RemNumero = trim(RemNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE RemNumero <> trim(RemNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE remitos SET PreNumero = trim(PreNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE PreNumero <> trim(PreNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE ventas SET VenNumero = trim(VenNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE VenNumero <> trim(VenNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE ventas SET RemNumero = trim(RemNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE RemNumero <> trim(RemNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE ventas_devoluciones SET DevNumero = trim(DevNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE DevNumero <> trim(DevNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE ventas_devoluciones SET VenNumero = trim(VenNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE VenNumero <> trim(VenNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE recibos SET RecNumero = trim(RecNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE RecNumero <> trim(RecNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE recibos SET VenNumero = trim(VenNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE VenNumero <> trim(VenNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));
UPDATE presupuestos SET PreNumero = trim(PreNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288))
    WHERE PreNumero <> trim(PreNumero,
        char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196,
        8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288));

-- A folded copy or collation key that another tool brings with a row it
-- inserts is not the program's: the file clears it, and the program makes it
-- (the program itself never inserts one). The file records who made its
-- copies and keys (ProgramColumns.h); none recorded, the program makes them
-- all again at its next start.
CREATE TABLE IF NOT EXISTS program_keys (
    Maker     VARCHAR(255) NOT NULL CHECK (length(Maker) <= 255),
    FileStamp INTEGER NOT NULL
);

CREATE TRIGGER IF NOT EXISTS tr_categorias_clave_alta AFTER INSERT ON categorias
WHEN NEW.CatClave IS NOT NULL
BEGIN
    UPDATE categorias SET CatClave = NULL WHERE CatId = NEW.CatId;
END;

CREATE TRIGGER IF NOT EXISTS tr_sectores_clave_alta AFTER INSERT ON sectores
WHEN NEW.SecClave IS NOT NULL
BEGIN
    UPDATE sectores SET SecClave = NULL WHERE SecId = NEW.SecId;
END;

CREATE TRIGGER IF NOT EXISTS tr_productos_clave_alta AFTER INSERT ON productos
WHEN NEW.ProClave IS NOT NULL OR NEW.ProOrden IS NOT NULL
BEGIN
    UPDATE productos SET ProClave = NULL, ProOrden = NULL WHERE ProId = NEW.ProId;
END;

CREATE TRIGGER IF NOT EXISTS tr_usuarios_clave_alta AFTER INSERT ON usuarios
WHEN NEW.UsuClave IS NOT NULL
BEGIN
    UPDATE usuarios SET UsuClave = NULL WHERE UsuId = NEW.UsuId;
END;

UPDATE schema_version SET version = 3;
