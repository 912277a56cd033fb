#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/LabelQV.h"
#include "qvf_plugin/xci/controls/TextButtonWithDropDownArrow.h"

namespace qvf::qvf
{
/** The widget "lowkey_menu": a drop-down button above a caption. The button pops up the options
    of the definition (the "gui" node's "options" child, one child per option with "option" text
    and "value"); a choice writes its value to the store value bound to "value" and shows its
    name. A change of the bound value shows the matching option's name when "display_value" is
    true; the later of equal values wins. Option 0, "None", names an empty or void value and is
    never offered.

    The menu opens asynchronously; onMenuResult acts on the chosen id. Built and owned by the
    widget builder. Message thread only. */
class XmlLowkeyMenu : public juce::Button::Listener,
                      public XmlComponentInterface,
                      public juce::Component
{
public:
    static constexpr const char* typeName = "lowkey_menu";
    static constexpr const char* buttonName = "LowKeyMenuButton";
    static constexpr const char* displayValueAttribute = "display_value";
    static constexpr const char* optionsType = "options";
    static constexpr const char* optionProperty = "option";
    static constexpr const char* valueProperty = "value";
    static constexpr const char* noneName = "None";
    static constexpr int labelHeight = 16;
    static constexpr float labelFontHeight = 12.0f;

    explicit XmlLowkeyMenu (ObjConfig& context);
    ~XmlLowkeyMenu() override;

    juce::Component* getComponent() override { return this; }

    /** Rebuilds the option list and the menu from the definition (replacing any earlier ones)
        and sets the caption. */
    void configure() override;

    /** Opens the menu; the choice arrives in onMenuResult while this widget still exists. */
    void buttonClicked (juce::Button*) override;

    /** Acts on a menu result: id 0 (dismissed) does nothing; otherwise writes the option's value
        to the bound "value" and shows its name. */
    void onMenuResult (int id);

    void resized() override;

    LabelQV& getLabel() noexcept { return label; }
    TextButtonWithDropDownArrow& getButton() noexcept { return button; }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }
    const juce::StringArray& getNames() const noexcept { return names; }
    const juce::Array<juce::var>& getValues() const noexcept { return values; }

private:
    void valueChanged (const juce::var& value);
    void showText (const juce::String& text);

    LabelQV label;
    TextButtonWithDropDownArrow button { buttonName };
    juce::PopupMenu menu;
    juce::StringArray names;
    juce::Array<juce::var> values;
    AttributeBinding valueBinding;

    JUCE_DECLARE_WEAK_REFERENCEABLE (XmlLowkeyMenu)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlLowkeyMenu)
};
} // namespace qvf::qvf
