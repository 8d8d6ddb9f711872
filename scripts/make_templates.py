#!/usr/bin/env python3
"""Writes the minimal word-processor templates the program ships
(resources/templates/*.dotx): plain layouts that hold every bookmark the
documents fill. Run it again only to change their layout."""
import pathlib
import zipfile
from xml.sax.saxutils import escape

OUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "templates"
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


class Doc:
    def __init__(self):
        self.body = []
        self.next_id = 0

    def mark(self, name, placeholder=""):
        i = self.next_id
        self.next_id += 1
        run = f'<w:r><w:t xml:space="preserve">{escape(placeholder)}</w:t></w:r>' if placeholder else ""
        return f'<w:bookmarkStart w:id="{i}" w:name="{name}"/>{run}<w:bookmarkEnd w:id="{i}"/>'

    def para(self, *parts, bold=False):
        out = []
        for p in parts:
            if p.startswith("<w:bookmark"):
                out.append(p)
            else:
                rpr = "<w:rPr><w:b/></w:rPr>" if bold else ""
                out.append(f'<w:r>{rpr}<w:t xml:space="preserve">{escape(p)}</w:t></w:r>')
        self.body.append("<w:p>" + "".join(out) + "</w:p>")

    def table(self, header, rows):
        def cell(content, bold=False):
            if content.startswith("<w:bookmark"):
                inner = content
            else:
                rpr = "<w:rPr><w:b/></w:rPr>" if bold else ""
                inner = f'<w:r>{rpr}<w:t xml:space="preserve">{escape(content)}</w:t></w:r>'
            return f"<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr><w:p>{inner}</w:p></w:tc>"
        borders = "".join(f'<w:{e} w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
                          for e in ("top", "left", "bottom", "right", "insideH", "insideV"))
        # The column grid the format requires; readers refuse a table without it.
        columns = len(header) if header else len(rows[0])
        grid = "<w:tblGrid>" + f'<w:gridCol w:w="{9638 // columns}"/>' * columns + "</w:tblGrid>"
        xml = [f'<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblBorders>{borders}</w:tblBorders></w:tblPr>'
               + grid]
        if header:
            xml.append("<w:tr>" + "".join(cell(h, True) for h in header) + "</w:tr>")
        for row in rows:
            xml.append("<w:tr>" + "".join(cell(c) for c in row) + "</w:tr>")
        xml.append("</w:tbl>")
        self.body.append("".join(xml))
        self.body.append("<w:p/>")

    def xml(self):
        return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document {W}><w:body>'
                + "".join(self.body)
                + '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>'
                  '<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" '
                  'w:header="709" w:footer="709" w:gutter="0"/></w:sectPr></w:body></w:document>')


def save(name, doc):
    files = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/word/document.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"/></Types>',
        "_rels/.rels":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/officeDocument" Target="word/document.xml"/></Relationships>',
        "word/document.xml": doc.xml(),
    }
    with zipfile.ZipFile(OUT / name, "w", zipfile.ZIP_DEFLATED) as z:
        for path, text in files.items():
            info = zipfile.ZipInfo(path, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text)


def sales_document(title):
    d = Doc()
    d.para(title, bold=True)
    d.para("Documento: ", d.mark("txtNumero"))
    d.para("Fecha: ", d.mark("txtFecha"))
    d.para("Cliente: ", d.mark("txtCliente"))
    d.para("RUC: ", d.mark("txtRUC"), "    Consumidor final: ", d.mark("txtConsumoFinal"))
    d.para("Dirección: ", d.mark("txtDireccion"))
    d.table(["Cantidad", "Producto", "IVA %", "Precio", "Subtotal"],
            [[d.mark(f"{stem}{i}") for stem in ("txtCantidad", "txtProducto", "txtIVA", "txtPrecio", "txtSubTotal")]
             for i in range(1, 16)])
    d.table(None, [["Subtotal", d.mark("txtSubTotal")], ["IVA", d.mark("txtIVA")], ["Total", d.mark("txtTotal")]])
    return d


def quote_document():
    d = Doc()
    d.para(d.mark("txtLugar"), ", ", d.mark("txtFecha"))
    d.para("Presupuesto Nro. ", d.mark("txtNumero"), bold=True)
    d.para(d.mark("txtSaludo"), " ", d.mark("txtCliente"))
    for i in (1, 2, 3):
        d.para(d.mark(f"txtParrafo{i}"))
    d.table(["Cantidad", "Producto", "Precio", "Subtotal"],
            [[d.mark(f"{stem}{i}") for stem in ("txtCantidad", "txtProducto", "txtPrecio", "txtSubTotal")]
             for i in range(1, 16)])
    # Both totals stand outside the tables: the other-costs table is removed
    # when a quote has no other cost, and the products table never is.
    d.para("Total productos: ", d.mark("txtTotalProductos"))
    d.table(["Concepto", "Importe", "Moneda"],
            [[d.mark(f"txtConcepto{k}"), d.mark(f"txtImporte{k}"), d.mark(f"txtMoneda{k}")] for k in (1, 2, 3)])
    d.para("Total otros costos: ", d.mark("txtTotalManoDeObra"))
    d.para(d.mark("txtTextoVigencia", "Validez de la oferta:"), " ", d.mark("txtVigencia"),
           d.mark("txtDias", " días"))
    d.para(d.mark("txtDespedida"))
    d.para(d.mark("txtFirma"))
    # Word processors drop an empty bookmark at the very end of a document
    # when they save it again (LibreOffice does): the signature is not last.
    d.body.append("<w:p/>")
    return d


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    save("factura.dotx", sales_document("Factura"))
    save("devolucion.dotx", sales_document("Devolución"))
    save("presupuesto.dotx", quote_document())
