#include "qvf_dsp/LfoShapeList.h"

#include <array>

LfoShapeList::LfoShapeList()
{
    // Shape names are shown to the user and frozen with the order ("Triange" included).
    static constexpr std::array<const char*, numShapes> names { "Sine", "Square", "Triange", "Saw",
                                                                "Soft Motion", "Steady Then Move" };

    for (size_t i = 0; i < (size_t) numShapes; ++i)
        shapes.add (Wavetable (qvf::lfoShapeTables[i], names[i]));
}

const LfoShapeList::Wavetable& LfoShapeList::getShape (int index) const noexcept
{
    if (! juce::isPositiveAndBelow (index, shapes.size()))
        return Wavetable::getNull();

    return shapes.getReference (index);
}
