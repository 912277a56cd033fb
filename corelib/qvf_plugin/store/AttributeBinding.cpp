/*
 * Withdraws a UiDefinition callback when its handle is reset, destroyed or move-assigned over; a
 * move zeroes the source's id, so a moved-from handle withdraws nothing.
 */
#include "qvf_plugin/store/AttributeBinding.h"

#include "qvf_plugin/store/UiDefinition.h"

#include <utility>

namespace qvf
{
AttributeBinding::AttributeBinding (UiDefinition& definitionToUse, int bindingId) noexcept
    : definition (&definitionToUse),
      id (bindingId)
{
}

AttributeBinding::~AttributeBinding()
{
    reset();
}

AttributeBinding::AttributeBinding (AttributeBinding&& other) noexcept
    : definition (std::move (other.definition)),
      id (std::exchange (other.id, 0))
{
}

AttributeBinding& AttributeBinding::operator= (AttributeBinding&& other) noexcept
{
    // A self-move would otherwise withdraw the callback and leave the handle empty.
    if (this != &other)
    {
        reset();
        definition = std::move (other.definition);
        id = std::exchange (other.id, 0);
    }

    return *this;
}

void AttributeBinding::reset()
{
    // Id 0 marks an empty handle; a definition already gone has nothing to withdraw.
    if (auto* owner = definition.get(); owner != nullptr && id != 0)
        owner->unbindAttribute (id);

    definition = nullptr;
    id = 0;
}

bool AttributeBinding::isBound() const noexcept
{
    return id != 0 && definition != nullptr;
}
} // namespace qvf
