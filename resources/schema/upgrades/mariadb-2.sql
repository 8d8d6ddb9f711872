-- Version 1 to 2 of the MariaDB company database: the annulments' reads get
-- their indexes. Each statement may run again after a partial run.

CREATE INDEX IF NOT EXISTS ix_ventas_remnumero ON ventas (RemNumero);
CREATE INDEX IF NOT EXISTS ix_facturas_remid ON facturas (RemId);
CREATE INDEX IF NOT EXISTS ix_cuenta_corriente_saldo ON cuenta_corriente (CtaSaldo, CtaId);
UPDATE schema_version SET version = 2;
