#pragma once

#include "panowrangler/ui/controls/PanoWrangler3DButton.h"
#include "panowrangler/ui/controls/SwitchBinding.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

/** The widget "XciPanoWrangler3DButton": the raised toggle button as a switch bound to "value",
    with "colour" (an ARGB number with a non-zero alpha byte) as its on colour. Message thread
    only. */
class XciPanoWrangler3DButton : public qvf::XmlComponentInterface,
                                public PanoWrangler3DButton
{
public:
    static constexpr const char* typeName = "XciPanoWrangler3DButton";

    /** The setting on "gui" it reads, undeclared: the on colour. */
    static constexpr const char* colourAttribute = "colour";

    explicit XciPanoWrangler3DButton (qvf::ObjConfig& context);
    ~XciPanoWrangler3DButton() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;

    const SwitchBinding& getSwitch() const noexcept { return binding; }

protected:
    void clicked() override;

private:
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciPanoWrangler3DButton)
};
