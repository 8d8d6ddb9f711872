-- Version 2 to 3 of the MariaDB company database: deleting a purchase looks
-- for its live returns, and annulling a sale for its live sales returns,
-- through an index instead of reading every return. Each statement may run
-- again after a partial run.

CREATE INDEX IF NOT EXISTS ix_facturas_devoluciones_facid ON facturas_devoluciones (FacId);
CREATE INDEX IF NOT EXISTS ix_ventas_devoluciones_venid ON ventas_devoluciones (VenId);
UPDATE schema_version SET version = 3;
