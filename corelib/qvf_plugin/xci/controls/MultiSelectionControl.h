#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qvf
{
/** The base of controls that choose one of a list of options, each a name with a value. Derived
    controls select with notify true when the user picks an option (the change callback carries
    the choice to the model) and with notify false when the model reports its value.
    Message thread only. */
class MultiSelectionControl : public juce::Component
{
public:
    MultiSelectionControl() = default;
    ~MultiSelectionControl() override = default;

    /** Called after every selection made by selectValue. */
    virtual void selectionChanged() = 0;

    /** Called after addOption; does nothing unless a derived control overrides it. */
    virtual void optionsChanged() {}

    /** Appends an option with its caption and value, then calls optionsChanged. */
    void addOption (const juce::String& name, const juce::var& value);

    /** Selects the first option whose value equals value (compared by the option's value). No
        options or no match: nothing changes and nothing is called. With notify, the change
        callback, when set, is told the option's value. */
    void selectValue (const juce::var& value, bool notify);

    int selectedIndex = 0;
    juce::StringArray names;
    juce::Array<juce::var> values;
    std::function<void (const juce::var&)> onChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiSelectionControl)
};
} // namespace qvf
