#pragma once

#include "qvf_plugin/xci/resources/SharedUiResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The framework's in-editor window: laid over the editor, it dims what lies behind it and draws
    a framed panel with a title bar, a close button at the title bar's left end and one content
    component. Showing fades it in (150 ms, from faint), hiding fades it out through a proxy image
    (200 ms).

    The keyboard answers it as any dialog of the editor (WindowKeys): Tab and Shift+Tab move among
    the close button and the fields, buttons and panes of its content and never out of it, Space
    and Return press the button that holds the focus, and Escape closes the window once nothing
    inside took the key (a field being edited ends its edit first).

    Its owner sets title (and optionally a preferred content size), then setContent. The content
    is not owned. Message thread only.
*/
class BasicWindowHolder : public juce::Component,
                          public juce::Button::Listener
{
public:
    /** The close button: an icon-font cross on a light square. Tab gives it the keyboard focus,
        which it shows with an opaque ring in the title's colour, and Space or Return then closes
        the window; a click, or the window showing, never gives it the focus. */
    class CloseButton : public juce::Button
    {
    public:
        CloseButton();
        void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

    private:
        juce::SharedResourcePointer<SharedUiResources> sharedResources;
    };

    static constexpr int fadeInMs = 150;
    static constexpr int fadeOutMs = 200;
    /** Where the fade-in starts: faint, but seen (VisibleArea), so the window holds the keys. */
    static constexpr float fadeInStartAlpha = 0.05f;
    /** The close button's glyph in the icon font (a cross). */
    static constexpr juce::juce_wchar closeGlyph = 0xf00d;

    BasicWindowHolder();
    ~BasicWindowHolder() override;

    /** Makes the component the content (not owned), visible, and lays the holder out. */
    void setContent (juce::Component* newContent);
    juce::Component* getContent() const noexcept { return content; }

    /** Animated: see the class comment. Showing always brings the holder to the front and gives
        it the keyboard focus (the first control of its content that may take it, else the holder
        itself; never the close button), also when it is visible already. */
    void setVisible (bool shouldBeVisible) override;

    /** Escape closes the window; Tab, Shift+Tab and Space as WindowKeys. Other keys go on. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** Tab moves among what may take the focus by the framework's rule. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The close button hides the holder. */
    void buttonClicked (juce::Button* button) override;

    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    juce::Rectangle<int> getFrameArea() const noexcept { return frameArea; }
    CloseButton& getCloseButton() noexcept { return closeButton; }

    // Set by the owner before setContent (or followed by resized()).
    int margin = 15;
    float frameThickness = 1.0f;
    int contentGap = 10;
    int titleHeight = 20;
    juce::String title { "Window" };
    juce::Colour backgroundColour;
    int preferredContentWidth = -1;
    int preferredContentHeight = -1;

private:
    /** Gives the keyboard focus to the first control of the content that may take it, else to
        the holder. */
    void takeTheKeys();

    bool changingVisibility = false;
    juce::Rectangle<int> contentArea, titleArea, frameArea;
    juce::Component* content = nullptr;
    CloseButton closeButton;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicWindowHolder)
};
} // namespace qvf
