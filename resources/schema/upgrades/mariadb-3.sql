-- Version 2 to 3 of the MariaDB company database: deleting a purchase looks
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
UPDATE facturas SET FacNumero =
        REGEXP_REPLACE(FacNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE FacNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE facturas_devoluciones SET DevNumero =
        REGEXP_REPLACE(DevNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE DevNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE facturas_devoluciones SET FacNumero =
        REGEXP_REPLACE(FacNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE FacNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE recibos_proveedores SET RecNumero =
        REGEXP_REPLACE(RecNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE RecNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE recibos_proveedores SET FacNumero =
        REGEXP_REPLACE(FacNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE FacNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE remitos SET RemNumero =
        REGEXP_REPLACE(RemNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE RemNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE remitos SET PreNumero =
        REGEXP_REPLACE(PreNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE PreNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE ventas SET VenNumero =
        REGEXP_REPLACE(VenNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE VenNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE ventas SET RemNumero =
        REGEXP_REPLACE(RemNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE RemNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE ventas_devoluciones SET DevNumero =
        REGEXP_REPLACE(DevNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE DevNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE ventas_devoluciones SET VenNumero =
        REGEXP_REPLACE(VenNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE VenNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE recibos SET RecNumero =
        REGEXP_REPLACE(RecNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE RecNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE recibos SET VenNumero =
        REGEXP_REPLACE(VenNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE VenNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE presupuestos SET PreNumero =
        REGEXP_REPLACE(PreNumero, '^[\\t-\\r\\x85\\pZ]+|[\\t-\\r\\x85\\pZ]+$', '')
    WHERE PreNumero REGEXP '^[\\t-\\r\\x85\\pZ]|[\\t-\\r\\x85\\pZ]$';
UPDATE schema_version SET version = 3;
