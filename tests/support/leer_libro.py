#!/usr/bin/python3
# Reads an .xlsx workbook with openpyxl, a reader independent of the writer,
# and prints what the tests compare as JSON: the sheets in order, the active
# one and the hidden ones, every written cell with its type, font, alignment,
# number format and borders, the widths set on its columns, each worksheet's
# filter and page set-up, the defined names, and the charts of each chart
# sheet with their kind, series ranges and names, titles and labels.
import json
import re
import sys
import zipfile
from xml.etree import ElementTree

import openpyxl


def rich_text(title):
    if title is None or title.tx is None or title.tx.rich is None:
        return None
    return "".join(run.t for p in title.tx.rich.p for run in (p.r or []))


def side(border_side):
    return border_side.style if border_side is not None else None


def cell(c):
    font = c.font
    return {
        "value": c.value,
        "type": c.data_type,
        "bold": bool(font.b),
        "font": font.name,
        "size": font.sz,
        "color": font.color.rgb if font.color is not None and font.color.type == "rgb" else None,
        "align": c.alignment.horizontal,
        "format": c.number_format,
        "left": side(c.border.left),
        "top": side(c.border.top),
        "right": side(c.border.right),
        "bottom": side(c.border.bottom),
    }


def reference(data):
    if data is None:
        return None
    for kind in ("numRef", "strRef"):
        ref = getattr(data, kind, None)
        if ref is not None:
            return ref.f
    return None


def series_name(s):
    if s.tx is None or s.tx.strRef is None:
        return None
    return s.tx.strRef.f


def chart(c):
    series = []
    for s in c.series:
        labels = s.dLbls
        series.append({
            "name": series_name(s),
            "categories": reference(s.cat),
            "values": reference(s.val),
            "percent": bool(labels and labels.showPercent),
            "value": bool(labels and labels.showVal),
            "legendKey": bool(labels and labels.showLegendKey),
            "leaderLines": bool(labels and labels.showLeaderLines),
        })
    value_axis = getattr(c, "y_axis", None) if "pie" not in c.tagname else None
    return {
        "type": c.tagname,
        "grouping": getattr(c, "grouping", None),
        "direction": getattr(c, "barDir", None),
        "title": rich_text(c.title),
        "valueAxisTitle": rich_text(value_axis.title) if value_axis is not None else None,
        "series": series,
    }


def chart_parts(path):
    """What each chart part holds as written, read from its XML: the plot's
    element, the grouping and direction of bars, and the 3-D view."""
    namespace = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
    parts = {}
    with zipfile.ZipFile(path) as archive:
        for name in archive.namelist():
            match = re.fullmatch(r"xl/charts/(chart\d+)\.xml", name)
            if not match:
                continue
            root = ElementTree.fromstring(archive.read(name))
            chart_element = root.find(namespace + "chart")
            plot = chart_element.find(namespace + "plotArea")
            kinds = [child for child in plot if child.tag.endswith("Chart")]
            view = chart_element.find(namespace + "view3D")

            def value(parent, tag):
                found = parent.find(namespace + tag) if parent is not None else None
                return found.get("val") if found is not None else None

            parts[match.group(1)] = {
                "plot": kinds[0].tag[len(namespace):] if kinds else None,
                "grouping": value(kinds[0], "grouping") if kinds else None,
                "direction": value(kinds[0], "barDir") if kinds else None,
                "view3D": None if view is None else {
                    tag: value(view, tag) for tag in ("rotX", "rotY", "rAngAx")},
            }
    return parts


def page(sheet):
    margins = sheet.page_margins
    footer = sheet.oddFooter
    header = sheet.oddHeader
    return {
        "printTitleRows": sheet.print_title_rows,
        "footer": {part: getattr(footer, part).text for part in ("left", "center", "right")},
        "header": {part: getattr(header, part).text for part in ("left", "center", "right")},
        "margins": [margins.left, margins.right, margins.top, margins.bottom, margins.header,
                    margins.footer],
        "centredHorizontally": bool(sheet.print_options.horizontalCentered),
        "centredVertically": bool(sheet.print_options.verticalCentered),
        "orientation": sheet.page_setup.orientation,
        "paper": sheet.page_setup.paperSize,
        "scale": sheet.page_setup.scale,
    }


def main(path):
    book = openpyxl.load_workbook(path)
    result = {
        "sheets": book.sheetnames,
        "active": book.active.title if book.active is not None else None,
        "hidden": [sheet.title for sheet in book.worksheets + book.chartsheets
                   if sheet.sheet_state != "visible"],
        "names": {name.name: name.attr_text for name in book.defined_names.definedName
                  if not name.name.startswith("_xlnm.")},
        "worksheets": {},
        "filters": {},
        "pages": {},
        "widths": {},
        "charts": {},
    }
    for sheet in book.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for c in row:
                if c.has_style or c.value is not None:
                    cells[c.coordinate] = cell(c)
        result["worksheets"][sheet.title] = cells
        result["widths"][sheet.title] = {
            letter: dimension.width for letter, dimension in sheet.column_dimensions.items()
            if dimension.customWidth}
        result["filters"][sheet.title] = sheet.auto_filter.ref
        result["pages"][sheet.title] = page(sheet)
    for sheet in book.chartsheets:
        result["charts"][sheet.title] = [chart(c) for c in sheet._charts]
    result["chartParts"] = chart_parts(path)
    json.dump(result, sys.stdout, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
