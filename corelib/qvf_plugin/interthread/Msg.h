#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** One router message: a number and its payload. The number is either handed out by the router
    for a message name (MessageRouter::getMessageId) or one of the fixed numbers below; what the
    value holds is fixed per message by whoever defines it.

    A plain value type: copied freely, also into call records that cross threads.
*/
struct Msg
{
    Msg() = default;
    Msg (int messageId, juce::var messageValue) : id (messageId),
                                                  value (std::move (messageValue)) {}

    int id = 0;
    juce::var value;
};

/** Messages with fixed numbers instead of names. Names are numbered from 0 upward per router, so
    they stay far below these; a product numbers its own messages in the same way. */
namespace MessageIds
{
/** Value: a juce::String naming the configuration target to save, e.g. "plugin_presets". */
constexpr int savePreset = 8000;
} // namespace MessageIds
} // namespace qvf
