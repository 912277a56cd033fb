// Build tool: writes the LFO shape tables that qvf::synthesiseLfoShapes works out as a C++ source
// defining qvf::lfoShapeTables (qvf_dsp/LfoShapeTables.h), so that the program carries them as
// constant data. Each point is written as a hexadecimal float literal, which the compiler reads
// back to the very same float.
//
//     qvf_lfo_shape_table_writer <output.cpp>
//
// Exits with 1, leaving no file, when it cannot write the whole file.
#include "qvf_dsp/LfoShapeSynthesis.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
std::string hexLiteral (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%af", (double) value);
    return text;
}

bool writeTables (const std::string& path)
{
    std::ofstream out (path, std::ios::trunc);

    out << "// Made by the build with qvf_lfo_shape_table_writer from qvf_dsp/LfoShapeSynthesis.cpp.\n"
           "#include \"qvf_dsp/LfoShapeTables.h\"\n\n"
           "namespace qvf\n{\n"
           "const float lfoShapeTables[lfoShapeCount][lfoShapePointsWithGuard] = {\n";

    for (const auto& shape : qvf::synthesiseLfoShapes())
    {
        out << "    {";

        for (std::size_t i = 0; i < shape.size(); ++i)
        {
            if (! std::isfinite (shape[i]))
                return false;

            out << (i % 8 == 0 ? "\n        " : " ") << hexLiteral (shape[i]) << ",";
        }

        out << "\n    },\n";
    }

    out << "};\n} // namespace qvf\n";
    out.close();
    return out.good();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output.cpp>\n";
        return 1;
    }

    if (! writeTables (argv[1]))
    {
        std::remove (argv[1]);
        std::cerr << argv[0] << ": could not write the LFO shape tables to " << argv[1] << "\n";
        return 1;
    }

    return 0;
}
