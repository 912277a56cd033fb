#pragma once

#include "panowrangler/ui/controls/PanoWrangler3DButton.h"
#include "panowrangler/ui/controls/PanoWranglerKnob.h"
#include "panowrangler/ui/theme/PanoWranglerColours.h"
#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/MultiSelectionControl.h"
#include "qvf_plugin/xci/controls/PluginParameterButton.h"
#include "qvf_plugin/xci/controls/PluginParameterKnob.h"

#include <memory>

/** Where the effect panel's pages place their main knob, in design units. */
inline const juce::Rectangle<int> fxPageKnobBounds { 115, 180, 90, 90 };

/** The widget "PanoWranglerFxPanel": the control surface of the four stereo effects. A row of
    selection buttons picks the effect (0 DETUNE, 1 DELAY, 2 REFLECT, 3 SPLIT), the panel shows
    that effect's page of controls and names it in a large caption, and an "FX Mix" knob common to
    all effects stands above the page's main knob.

    The panel keeps no effect state: every control edits a named attribute of the panel's element
    ("fx_selection", "p_fx_enable", "p_fx_mix", "p_shift_amount", "p_shift_tightness",
    "shift_lrswap", "p_delay_amount", "p_dimexp_size", "p_dimexp_lpf", "p_split_adjust") whose
    node gives its range and whose binding its store value. "p_fx_enable" other than 1 draws the
    controls at half opacity; they stay usable.

    configure builds the pages and the mix knob anew; the selector, the caption and the panel's
    own store callbacks are made once, at construction. Message thread only. */
class PanoWranglerFxPanel : public qvf::XmlComponentInterface,
                            public juce::Component
{
public:
    static constexpr const char* typeName = "PanoWranglerFxPanel";
    static constexpr const char* selectionAttribute = "fx_selection";
    static constexpr const char* enableAttribute = "p_fx_enable";
    static constexpr const char* mixAttribute = "p_fx_mix";
    static constexpr const char* detuneAttribute = "p_shift_amount";
    static constexpr const char* timingAttribute = "p_shift_tightness";
    static constexpr const char* swapAttribute = "shift_lrswap";
    static constexpr const char* delayAttribute = "p_delay_amount";
    static constexpr const char* sizeAttribute = "p_dimexp_size";
    static constexpr const char* warmAttribute = "p_dimexp_lpf";
    static constexpr const char* splitAttribute = "p_split_adjust";

    static constexpr juce::uint32 captionColour = PanoWranglerColours::caption;
    static constexpr float captionHeight = 20.0f;
    static constexpr int numEffects = 4;

    /** The caption of an effect value: "DETUNE", "DELAY", "REFLECT", "SPLIT"; empty for others. */
    static juce::String effectName (int effect);

    using Knob = qvf::PluginParameterKnob<PanoWranglerKnob>;
    using Switch = qvf::PluginParameterButton<PanoWrangler3DButton>;

    /** The row of selection buttons, one per option, side by side in equal widths, with a white
        dot under the selected one. A click selects its option and tells onChange; the owner
        selects from outside with selectValue without being told. */
    class EffectSelector : public qvf::MultiSelectionControl
    {
    public:
        static constexpr juce::uint32 textColour = PanoWranglerColours::caption;
        static constexpr juce::uint32 highlightedTextColour = 0xffdfdfdf;
        static constexpr juce::uint32 hoverDotColour = 0xff1a1a1a;
        static constexpr float textHeight = 12.0f;
        static constexpr float dotSize = 6.0f;
        static constexpr float dotBottomOffset = 9.0f;

        /** One option's button; its name is the option's caption. */
        class SelectionButton : public juce::Button
        {
        public:
            SelectionButton (EffectSelector& selector, const juce::String& caption, int value);
            ~SelectionButton() override;

            int getValue() const noexcept { return value; }

            /** The dot's colour for the selector's current selection and the hover flag. */
            juce::Colour dotColour (bool highlighted) const;

        protected:
            void clicked() override;
            void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        private:
            juce::SharedResourcePointer<SharedFonts> fonts;
            const int value;
            EffectSelector& selector;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectionButton)
        };

        EffectSelector();
        ~EffectSelector() override;

        /** Adds an option and its button; returns the button's index. */
        int addSelectionButton (const juce::String& caption, int value);

        void resized() override;
        void selectionChanged() override {}

        int getNumButtons() const noexcept { return buttons.size(); }
        SelectionButton* getButton (int index) const noexcept { return buttons[index]; }

    private:
        juce::OwnedArray<SelectionButton> buttons;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectSelector)
    };

    /** Effect 0: detune amount and timing, and the left/right swap "R-L". */
    class PitchPanel : public juce::Component
    {
    public:
        PitchPanel (qvf::ObjConfig& config, qvf::UiDefinition& definition);
        ~PitchPanel() override;
        void resized() override;

        Knob detuneKnob, timingKnob;
        Switch swapButton;
    };

    /** Effect 1: delay time. */
    class DelayPanel : public juce::Component
    {
    public:
        DelayPanel (qvf::ObjConfig& config, qvf::UiDefinition& definition);
        ~DelayPanel() override;
        void resized() override;

        Knob delayKnob;
    };

    /** Effect 2, "REFLECT": expander size and its low-pass "WARM". */
    class ExpanderPanel : public juce::Component
    {
    public:
        ExpanderPanel (qvf::ObjConfig& config, qvf::UiDefinition& definition);
        ~ExpanderPanel() override;
        void resized() override;

        Knob sizeKnob;
        Switch warmButton;
    };

    /** Effect 3: split tuning. */
    class SplitPanel : public juce::Component
    {
    public:
        SplitPanel (qvf::ObjConfig& config, qvf::UiDefinition& definition);
        ~SplitPanel() override;
        void resized() override;

        Knob splitKnob;
    };

    explicit PanoWranglerFxPanel (qvf::ObjConfig& context);
    ~PanoWranglerFxPanel() override;

    juce::Component* getComponent() override { return this; }

    /** Builds the four pages and the mix knob anew, deleting earlier ones, and shows the first
        page. */
    void configure() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    EffectSelector& getSelector() noexcept { return selector; }
    const juce::String& getCaption() const noexcept { return caption; }
    Knob* getMixKnob() const noexcept { return mixKnob.get(); }
    /** The current pages in effect order; empty before configure. */
    const juce::Array<juce::Component*>& getPages() const noexcept { return pages; }
    PitchPanel* getDetunePage() const noexcept { return detunePage.get(); }
    DelayPanel* getDelayPage() const noexcept { return delayPage.get(); }
    ExpanderPanel* getExpanderPage() const noexcept { return expanderPage.get(); }
    SplitPanel* getSplitPage() const noexcept { return splitPage.get(); }

private:
    void selectorChanged (const juce::var& value);
    void selectionStored (const juce::var& value);
    void enableStored (const juce::var& value);
    void showPage (int effect);

    juce::SharedResourcePointer<SharedFonts> fonts;
    std::unique_ptr<PitchPanel> detunePage;
    std::unique_ptr<DelayPanel> delayPage;
    std::unique_ptr<ExpanderPanel> expanderPage;
    std::unique_ptr<SplitPanel> splitPage;
    std::unique_ptr<Knob> mixKnob;
    EffectSelector selector;
    juce::Array<juce::Component*> pages;
    juce::String caption { "EFFECT" };
    qvf::AttributeBinding selectionBinding, enableBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerFxPanel)
};
