#pragma once

/** The product's host parameters, by the index the host and presets know each one by. The
    definition defines them on its knobs and the engine's smoother reads them at these indices;
    both take the numbers from here. */
namespace PanoWranglerParameters
{
enum ParameterIndex
{
    widthParameter = 0,
    rotationParameter = 1,
    panParameter = 2,
    numParameters // how many there are
};
} // namespace PanoWranglerParameters
