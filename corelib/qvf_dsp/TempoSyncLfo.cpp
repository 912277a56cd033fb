/*
 * Each tick steps the phase before reading, so output starts one increment in.
 */
#include "qvf_dsp/TempoSyncLfo.h"

namespace qvf
{
void TempoSyncLfo::tick() noexcept
{
    advance();
    output = (double) read();
}
} // namespace qvf
