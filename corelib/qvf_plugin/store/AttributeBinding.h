#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
class UiDefinition;

/** Owns one callback that UiDefinition::bindAttribute registered, and withdraws it when it goes
    or is given another: a widget holds one per bound attribute as a member, so a widget deleted
    before its definition hears no further store changes, and a second configure that binds again
    replaces its callback instead of adding one.

    The definition is held by a weak reference, so the handle may outlive it; it then has nothing
    to withdraw. Move-only; an empty handle (default-made, moved from, or returned for an attribute
    that is not bound) withdraws nothing. Message thread only. */
class [[nodiscard]] AttributeBinding
{
public:
    AttributeBinding() = default;

    /** Withdraws the callback when the definition still exists. */
    ~AttributeBinding();

    AttributeBinding (AttributeBinding&& other) noexcept;

    /** Withdraws the callback held so far, then takes over other's. */
    AttributeBinding& operator= (AttributeBinding&& other) noexcept;

    /** Withdraws the callback now and leaves the handle empty. */
    void reset();

    /** True while the handle holds a callback of a definition that still exists. */
    bool isBound() const noexcept;

private:
    friend class UiDefinition;

    AttributeBinding (UiDefinition& definition, int bindingId) noexcept;

    juce::WeakReference<UiDefinition> definition;
    int id = 0;

    JUCE_DECLARE_NON_COPYABLE (AttributeBinding)
};
} // namespace qvf
