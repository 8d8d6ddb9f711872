-- Version 2 to 3 of the PostgreSQL company database: deleting a purchase looks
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
UPDATE facturas SET FacNumero = btrim(FacNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE FacNumero <> btrim(FacNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE facturas_devoluciones SET DevNumero = btrim(DevNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE DevNumero <> btrim(DevNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE facturas_devoluciones SET FacNumero = btrim(FacNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE FacNumero <> btrim(FacNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE recibos_proveedores SET RecNumero = btrim(RecNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE RecNumero <> btrim(RecNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE recibos_proveedores SET FacNumero = btrim(FacNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE FacNumero <> btrim(FacNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE remitos SET RemNumero = btrim(RemNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE RemNumero <> btrim(RemNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE remitos SET PreNumero = btrim(PreNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE PreNumero <> btrim(PreNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE ventas SET VenNumero = btrim(VenNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE VenNumero <> btrim(VenNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE ventas SET RemNumero = btrim(RemNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE RemNumero <> btrim(RemNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE ventas_devoluciones SET DevNumero = btrim(DevNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE DevNumero <> btrim(DevNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE ventas_devoluciones SET VenNumero = btrim(VenNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE VenNumero <> btrim(VenNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE recibos SET RecNumero = btrim(RecNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE RecNumero <> btrim(RecNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE recibos SET VenNumero = btrim(VenNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE VenNumero <> btrim(VenNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE presupuestos SET PreNumero = btrim(PreNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000')
    WHERE PreNumero <> btrim(PreNumero,
        E'\t\n\u000B\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007'
        '\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000');
UPDATE schema_version SET version = 3;
