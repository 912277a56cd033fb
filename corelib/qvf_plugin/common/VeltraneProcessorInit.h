#pragma once

namespace qvf
{
class ParameterSmoother;
class VeltraneProcessor;

/** What the processor base hands the product's engine factory: where the engine finds the host
    parameters, the sample rate and the processor itself. Filled by the processor on its stack
    while it is being constructed; the engine keeps a copy (VeltraneSubProcessor::init).

    Every pointer stays valid for the engine's whole life: the processor deletes the engine before
    any of the members they point to.
*/
struct VeltraneProcessorInit
{
    /** The parameter database's smoother: one smoothed target per host parameter. */
    ParameterSmoother* parameters = nullptr;

    /** The rate of the last prepareToPlay; written before the engine is prepared, not to be read
        before that. */
    const double* sampleRate = nullptr;

    /** True when the engine runs on the audio thread: it then follows the store's audio-thread copy
        and posts its router messages through the job rings. */
    bool isCriticalThread = true;

    /** The owning processor. */
    VeltraneProcessor* processor = nullptr;
};
} // namespace qvf
