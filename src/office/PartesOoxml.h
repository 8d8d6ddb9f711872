// The parts of an Office Open XML package (a .docx or .xlsx, a zip of XML
// parts) as the office files read and write them: a part's bytes read from
// the open package, and an XML document saved back as bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <pugixml.hpp>
#include <zip.h>

namespace pexalo {

// The whole part of that name; none when it is missing or cannot be read.
std::optional<QByteArray> leerParte(zip_t *zip, const QString &nombre);
// The document as written into a part: UTF-8, without added whitespace.
QByteArray comoBytes(const pugi::xml_document &documento);

} // namespace pexalo
