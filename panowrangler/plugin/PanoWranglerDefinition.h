#pragma once

#include "qvf_plugin/store/StoreDefinitionInitalizer.h"

#include <juce_core/juce_core.h>

namespace qvf
{
class UiDefinition;
}

/** The product's built-in editor and host parameters, written into each new store.

    The editor's layout is fixed here, in code: top bar, display (goniometer, two level
    meters, phase meter), the "STEREO ADJUST" panel with the PAN, WIDTH and ROTATION knobs that
    carry the three host parameters, an input-routing panel placed with zero width (built and
    bound, never seen), the bottom bar, and three windows that stay hidden until a message opens
    them. The input-routing panel's six attributes are bound to "/current/other/input_routing",
    whose defaults (both channels on, no inversion, mode 0, enabled) every new instance starts
    with. The panel's own "shift_lrswap" is bound to "/current/other[shift_lrswap]" with 0, the
    value loading a state gives it where it is missing.

    The product processor creates one with new and hands it to the processor base; the store runs
    initialise() once while it is being built (message thread) and then deletes it. It holds no
    state and keeps no reference to the store. */
class PanoWranglerDefinition : public qvf::StoreDefinitionInitalizer
{
public:
    PanoWranglerDefinition() = default;

    /** Writes the definition tree under the store's "definition" node, defining the host
        parameters (width, then pan, then rotation) on the knobs' "value" attributes and binding
        the input-routing panel's attributes. The elements are copies of ones written once per
        process; each store's copy is its own. */
    void initialise (qvf::Store& store) override;

    /** Every setting of "/current/other" the engine reads and the upgrade of older states reads
        and writes: the input routing's, "shift_lrswap" and the other properties of "other". */
    juce::StringArray getSettingNames() const override;

    /** Binds the six attributes of an input-routing panel's element to the settings under
        "/current/other/input_routing", with the values a new instance starts with. */
    static void bindInputRouting (qvf::UiDefinition& routing);

    /** The text the about window shows. */
    static const juce::String aboutText;
};
