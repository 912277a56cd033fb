#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/windows/BasicWindowHolder.h"

#include <memory>

namespace qvf::qvf
{
/** The widget "about_window": an in-editor window titled "About" with the maker's and the
    product's logos, the product version, the definition's "text" attribute and the build
    information (date, time, source revision). "notify/show_about" shows it.

    The window holder is the widget's component; this object's own component is the holder's
    content. Built and owned by the widget builder. Message thread only.
*/
class XciAboutWindow : public XmlComponentInterface,
                       public juce::Component
{
public:
    static constexpr const char* typeName = "about_window";
    static constexpr const char* textAttribute = "text";
    static constexpr int preferredContentWidth = 400;
    static constexpr int preferredContentHeight = 200;

    explicit XciAboutWindow (ObjConfig& config);
    ~XciAboutWindow() override;

    juce::Component* getComponent() override { return &holder; }
    bool isWindowOverTheLayout() const override { return true; }

    /** Rebuilds the about text. */
    void configure() override;

    void resized() override;

    /** The about text for a given "text" attribute. */
    static juce::String makeAboutText (const juce::String& definitionText);

    BasicWindowHolder& getHolder() noexcept { return holder; }
    const juce::TextEditor& getTextEditor() const noexcept { return textEditor; }
    juce::Drawable* getLeftLogo() const noexcept { return leftLogo.get(); }
    juce::Drawable* getRightLogo() const noexcept { return rightLogo.get(); }

private:
    /** Shows the logo scaled into the area, or unscaled with the area as its bounds; ownBounds are
        the bounds the drawable took when it was added. */
    static void placeLogo (juce::Drawable* logo, juce::Rectangle<int> ownBounds, juce::Rectangle<int> area,
                           bool scaled, juce::RectanglePlacement placement);

    juce::TextEditor textEditor;
    BasicWindowHolder holder;
    AutoMessageHandler<MessageRouterProxy> messageHandler;
    std::unique_ptr<juce::Drawable> leftLogo, rightLogo;
    juce::Rectangle<int> leftLogoBounds, rightLogoBounds; // as each drawable placed itself

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciAboutWindow)
};
} // namespace qvf::qvf
