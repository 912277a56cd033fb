#pragma once

#include "qvf_plugin/xci/looks/Look.h"

namespace qvf
{
/** Mix-in for components whose background a Look draws. `look` is not owned and may be null:
    the default look then serves. Message thread. */
class LookClient
{
public:
    virtual ~LookClient() = default;

    /** The look to draw with: `look`, or the default look when it is null. */
    Look& getLook() const { return look != nullptr ? *look : Look::getDefault(); }

    Look* look = nullptr;
};
} // namespace qvf
