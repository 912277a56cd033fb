#pragma once

#include "qvf_plugin/xci/resources/SharedUiResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>
#include <optional>

namespace qvf
{
/** The framework's look-and-feel: the scheme colours in JUCE's colour table, and the embedded
    typefaces for every font that uses JUCE's default sans-serif name or "FontAwesome".

    One instance serves the whole process. Hold it through
    juce::SharedResourcePointer<LookAndFeelQV>: the first holder creates it, the last deletes it.
    The processor base holds it for the processor's life; editors and widgets hold it while they
    use it, and each editor, as it is built, makes it JUCE's default look-and-feel and has it open
    the shared tooltip window (takeEditorRoles). An instance without an editor so never creates
    JUCE's desktop, which on Linux asks the system's settings through a child process. That shared
    instance alone goes on JUCE's shutdown list; when JUCE shuts down while holders still keep it,
    it hands back the default role and drops its tooltip window there, and lives on until its last
    holder lets go. Classes that derive from it (a knob's own look) are separate, unshared
    instances built with the protected constructor and owned by their widget: they stay off the
    shutdown list, so a widget alive at shutdown never sees its look deleted under it.

    From the first editor on it holds one tooltip window shared by the process, and, from the first
    font it resolves or alert it draws, the shared UI resources. Decoding the embedded typefaces
    makes JUCE scan the system's fonts on Linux, so a processor that holds the look without an
    editor never pays for it.
    When it goes and is still JUCE's default look-and-feel (which it becomes only through
    takeEditorRoles), it first hands that role back to JUCE, so nothing keeps drawing or resolving
    fonts through a deleted object.

    Threads: references may be taken and released on any thread that builds or destroys a plug-in
    instance, with JUCE's message-manager lock held (creating and deleting it touches components and
    the desktop). Creation and deletion run under the shared pointer's lock: nothing that they run
    may take a reference on LookAndFeelQV itself (getDefaultFont included). Everything else runs on
    the message thread. */
class LookAndFeelQV : public juce::LookAndFeel_V3
{
public:
    /** The holder of the embedded typefaces, images and logos. */
    using SharedResources = SharedUiResources;

    /** Height of the framework's default font before a caller's extra height. */
    static constexpr float defaultFontHeight = 10.5f;

    /** The shared instance (juce::SharedResourcePointer builds it): on JUCE's shutdown list. */
    LookAndFeelQV();
    ~LookAndFeelQV() override;

    /** Copies the current scheme colours (and the fixed colours that go with them) into this
        look-and-feel's colour table. Runs at construction; run it again after changing the scheme.
        Message thread (or the constructing thread, during construction). */
    void setColourScheme();

    /** What only an editor needs: makes this JUCE's default look-and-feel (clearing JUCE's
        typeface cache when it was not already) and opens the tooltip window shared by the process,
        kept until this look goes or JUCE shuts down. Idempotent; nothing after JUCE's shutdown.
        Message thread, before the editor builds its widgets. */
    void takeEditorRoles();

    /** JUCE's default sans-serif font, plain, at defaultFontHeight + extraHeight. Takes a reference
        on the shared look-and-feel for the call (creating it when none exists). Any thread that may
        create the look-and-feel; never from inside its creation or deletion. */
    static juce::Font getDefaultFont (float extraHeight);

    /** Default sans-serif name: Open Sans Bold when the style name contains "bold" in any case,
        else Open Sans Semibold. Exactly "FontAwesome": the icon face. Anything else: JUCE's lookup. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** The text box of sliders of every style but LinearBarVertical (see makeSliderTextBox): a
        label that swallows wheel movements, so they do not reach the slider through it. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp();
        ~SliderLabelComp() override;

        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
    };

    //==============================================================================
    // JUCE's standard controls in the framework's dark, flat style. Message thread.

    bool areScrollbarButtonsVisible() override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    /** The width at which drawButtonText shows the text whole, in capitals, between its indents. */
    int getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getPopupMenuFont() override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent& component) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** None: the looks draw the focus of a control that shows it inside the control itself
        (drawButtonBackground), where JUCE's default would open a window of its own over it. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component& component) override;

    /** The width of the ring a button with a focus outline draws round its face while it holds
        the keyboard focus. */
    static constexpr float focusRingWidth = 1.5f;

    /** A rounded face in the scheme's text colour, darker under the mouse and pressed; while a
        button with a focus outline holds the keyboard focus, a ring in the bright text colour
        round a face drawn smaller. */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                     juce::Slider& slider) override;
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name, bool isOpen, int width,
                                         int height) override;
    void drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                          juce::PropertyComponent& component) override;
    void drawPropertyComponentLabel (juce::Graphics& g, int width, int height,
                                     juce::PropertyComponent& component) override;

protected:
    struct OwnedByWidget
    {
    };

    /** A look owned by one widget: the same drawing and colours, kept off the shutdown list. */
    explicit LookAndFeelQV (OwnedByWidget);

private:
    class ShutdownEntry;

    /** When it is JUCE's default look-and-feel, makes JUCE's own the default again. */
    void handBackDefaultRole();

    /** JUCE shuts down: gives up what lives in JUCE's desktop; the look itself stays usable. */
    void letGoOfJuce();

    ShutdownEntry* shutdownEntry = nullptr;
    bool juceHasShutDown = false;
    /** Set by takeEditorRoles, the one way this look becomes JUCE's default. Message thread. */
    bool tookDefaultRole = false;
    /** The shared UI resources, taken on first use. Any thread (fonts resolve wherever text is laid
        out); never from inside the look's creation or deletion. */
    const SharedUiResources& resources();

    std::once_flag resourcesTaken;
    std::optional<juce::SharedResourcePointer<SharedUiResources>> sharedResources;
    std::optional<juce::SharedResourcePointer<juce::TooltipWindow>> sharedTooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelQV)
};
} // namespace qvf
