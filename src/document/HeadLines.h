#pragma once

#include <QString>
#include <array>

// The address block (Kopf) of a customer and of a document: five lines, each
// followed by ";", printed one under the other.
namespace HeadLines {

using Lines = std::array<QString, 5>;

// Each line is the text up to the next ";", which goes with it; where no ";"
// is left, the line is empty (and text after the last ";" is not a line).
Lines split(const QString& kopf);

// The five lines, each followed by ";".
QString join(const Lines& lines);

}  // namespace HeadLines
