#pragma once

#include "qvf_plugin/interthread/Msg.h"

namespace qvf
{
/** Anything that can receive router messages. The router keeps plain pointers to handlers and
    never owns them; a handler removes itself (MessageRouter::removeHandler) before it goes.

    handleMessage is called on the message thread, synchronously inside the send.
*/
class QvfMessageHandler
{
public:
    virtual ~QvfMessageHandler() = default;

    virtual void handleMessage (const Msg& message) = 0;
};
} // namespace qvf
