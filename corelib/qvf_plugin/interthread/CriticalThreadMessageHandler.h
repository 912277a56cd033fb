#pragma once

#include "qvf_plugin/interthread/Msg.h"

namespace qvf
{
/** Receives router messages on the audio thread, relayed by CriticalThreadMessageRouter. The
    default does nothing, so a class can carry the interface without answering any message.

    handleCriticalThreadMessage runs on the audio thread (and, during the processor's teardown,
    on the destroying thread); it must not lock, block or allocate.
*/
class CriticalThreadMessageHandler
{
public:
    virtual ~CriticalThreadMessageHandler() = default;

    virtual void handleCriticalThreadMessage (const Msg& /*message*/) {}
};
} // namespace qvf
